/*
 * Runs ffprobe and ffmpeg through a shell pipe and turns their standard output into a field map or
 * raw RGB bytes. Both go through one runner, which reads all of the output and drops it when the
 * command exits nonzero, so callers see an empty result on any failure.
 */
#include "MovieProbe.h"

#include <cstdio>
#include <sstream>

namespace dravo::test {

namespace {

// Test paths hold blanks but never quotes.
std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

std::string run(const std::string& command) {
    std::string out;
    // If popen fails, the output stays empty.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        // A nonzero exit discards anything already read, so partial output never reaches the
        // parsers.
        if (::pclose(pipe) != 0)
            out.clear();
    }
    return out;
}

} // namespace

std::map<std::string, std::string> probeVideo(const std::filesystem::path& movie) {
    const std::string out = run("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=codec_name,codec_tag_string,width,height,r_frame_rate,nb_frames,nb_read_frames "
                                "-of default=noprint_wrappers=1 " +
                                quoted(movie));
    std::map<std::string, std::string> fields;
    std::istringstream lines(out);
    // Each line looks like "r_frame_rate=7/1"; it is split at the first '=', giving key
    // "r_frame_rate" and value "7/1". Lines without '=' are skipped.
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

std::vector<unsigned char> decodeFrameRgb(const std::filesystem::path& movie, int frame) {
    // The comma in eq(n,N) is escaped so the filter parser keeps it inside the expression; rgb24
    // gives 3 bytes per pixel, so a 64x48 frame is 9216 bytes.
    const std::string out = run("ffmpeg -nostdin -v error -i " + quoted(movie) + " -vf 'select=eq(n\\," +
                                std::to_string(frame) + ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    return {out.begin(), out.end()};
}

} // namespace dravo::test
