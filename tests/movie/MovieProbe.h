#pragma once
// What the ffmpeg tools say about a movie file, for the movie tests.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dravo::test {

// The first video stream's fields from ffprobe (codec_name, codec_tag_string,
// width, height, r_frame_rate, nb_frames, nb_read_frames); empty when
// ffprobe cannot read the file.
std::map<std::string, std::string> probeVideo(const std::filesystem::path& movie);

// The decoded frame (0-based) as top-down RGB rows; empty on failure.
std::vector<unsigned char> decodeFrameRgb(const std::filesystem::path& movie, int frame);

} // namespace dravo::test
