/*
 * Declares the function table that callers reach as ffmpeg().name(...), built from a single list
 * of FFmpeg function names. The list is expanded twice: here into one typed pointer field per
 * name, and in FfmpegLibraries.cpp into a dlsym lookup per name that fills that field. The first
 * call to ffmpeg() opens the four libraries with dlopen and resolves every name before the table
 * is returned. A failure at either step surfaces as FfmpegLoadError, which aviLibraryFailure turns
 * into a library name and a reason for the user.
 */
#pragma once
// Inside the media module: FFmpeg's functions, reached through a table that
// is filled on first use. FFmpeg's libraries bring a hundred more with them
// (each codec's own, the network and crypto libraries behind its
// protocols); linked to the program they would all be loaded and relocated
// at every start, for the few sessions that write a movie.

#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/rational.h>
#include <libswscale/swscale.h>
}

// The one list of functions the module may call; adding a name here adds both its pointer field
// and its lookup at load. Each name must be declared by one of the headers included above, because
// the field's type is taken from that declaration. A name that none of the loaded libraries
// exports makes the whole load throw, and the error names the format library rather than the one
// expected to hold it. The order of the names does not matter, since every lookup searches all
// opened libraries in turn.
#define DRAVO_FFMPEG_FUNCTIONS(X)                                                                                    \
    X(av_codec_get_id)                                                                                               \
    X(av_codec_get_tag)                                                                                              \
    X(av_codec_is_encoder)                                                                                           \
    X(av_codec_iterate)                                                                                              \
    X(av_dict_free)                                                                                                  \
    X(av_dict_set)                                                                                                   \
    X(av_find_input_format)                                                                                          \
    X(av_frame_alloc)                                                                                                \
    X(av_frame_free)                                                                                                 \
    X(av_frame_get_buffer)                                                                                           \
    X(av_frame_make_writable)                                                                                        \
    X(av_free)                                                                                                       \
    X(av_freep)                                                                                                      \
    X(av_guess_format)                                                                                               \
    X(av_log_get_level)                                                                                              \
    X(av_log_set_level)                                                                                              \
    X(av_malloc)                                                                                                     \
    X(av_mallocz)                                                                                                    \
    X(av_new_packet)                                                                                                 \
    X(av_opt_find)                                                                                                   \
    X(av_opt_set)                                                                                                    \
    X(av_packet_alloc)                                                                                               \
    X(av_packet_free)                                                                                                \
    X(av_packet_rescale_ts)                                                                                          \
    X(av_packet_unref)                                                                                               \
    X(av_pix_fmt_desc_get)                                                                                           \
    X(av_read_frame)                                                                                                 \
    X(av_reduce)                                                                                                     \
    X(av_write_frame)                                                                                                \
    X(av_write_trailer)                                                                                              \
    X(avcodec_alloc_context3)                                                                                        \
    X(avcodec_find_best_pix_fmt_of_list)                                                                             \
    X(avcodec_find_decoder)                                                                                          \
    X(avcodec_find_encoder)                                                                                          \
    X(avcodec_find_encoder_by_name)                                                                                  \
    X(avcodec_free_context)                                                                                          \
    X(avcodec_open2)                                                                                                 \
    X(avcodec_parameters_from_context)                                                                               \
    X(avcodec_parameters_to_context)                                                                                 \
    X(avcodec_receive_frame)                                                                                         \
    X(avcodec_receive_packet)                                                                                        \
    X(avcodec_send_frame)                                                                                            \
    X(avcodec_send_packet)                                                                                           \
    X(avformat_alloc_context)                                                                                        \
    X(avformat_alloc_output_context2)                                                                                \
    X(avformat_close_input)                                                                                          \
    X(avformat_free_context)                                                                                         \
    X(avformat_new_stream)                                                                                           \
    X(avformat_open_input)                                                                                           \
    X(avformat_query_codec)                                                                                          \
    X(avformat_write_header)                                                                                         \
    X(avio_alloc_context)                                                                                            \
    X(avio_closep)                                                                                                   \
    X(avio_context_free)                                                                                             \
    X(avio_flush)                                                                                                    \
    X(avio_open)                                                                                                     \
    X(sws_freeContext)                                                                                               \
    X(sws_getContext)                                                                                                \
    X(sws_isSupportedOutput)                                                                                         \
    X(sws_scale)

namespace platform::media {

// Filled by load() field by field, and load() throws at the first name it cannot find. A table
// handed out by ffmpeg() therefore has no null field, and callers call through it without
// checking.
struct FfmpegFunctions {
// decltype(&::name) gives each field the exact pointer type of the header's declaration, so a call
// through the table is type-checked like a direct call. If the headers built against change a
// signature, the field's type changes with them.
#define DRAVO_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    DRAVO_FFMPEG_FUNCTIONS(DRAVO_FFMPEG_POINTER)
#undef DRAVO_FFMPEG_POINTER
};

// A library that could not be loaded, and the loader's reason.
class FfmpegLoadError : public std::runtime_error {
public:
    // Builds the message "cannot load <library>" and appends ": <reason>" only when reason is not
    // empty. With a library of libswscale.so.N and an empty reason, the message is just "cannot
    // load libswscale.so.N".
    FfmpegLoadError(std::string library, std::string reason);
    // The file name exactly as passed to dlopen, the major version included, for example
    // libavcodec.so.59. aviLibraryFailure copies it out, and debianPackageOf maps it to
    // libavcodec59.
    const std::string& library() const { return m_library; }
    // Either dlerror's text, which is empty when dlerror returned null, or "it has no function
    // <name>" when a symbol was missing.
    const std::string& reason() const { return m_reason; }

private:
    // Kept apart from what() so that callers get the library and the reason unformatted, not only
    // the combined message.
    std::string m_library;
    std::string m_reason;
};

// The table, its libraries loaded by the first call (from any thread).
// Throws FfmpegLoadError when they cannot be loaded: the program runs
// without them until a movie is asked for.
const FfmpegFunctions& ffmpeg();
// Whether ffmpeg() has its table, loading it if need be.
bool ffmpegLoads();

} // namespace platform::media
