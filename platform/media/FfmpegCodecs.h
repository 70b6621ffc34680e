#pragma once
// Inside the media module: which FFmpeg encoders an AVI file can hold, and
// the pixel format each one gets from 24-bit frames.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform::media {

const AVOutputFormat* aviFormat();
// The encoder's pixel format closest to 24-bit BGR that the scaler can
// produce; AV_PIX_FMT_NONE when there is none.
AVPixelFormat encoderPixelFormat(const AVCodec* codec);
// The encoder behind a handler of the compression options, or null.
const AVCodec* encoderForHandler(unsigned handler);

} // namespace platform::media
