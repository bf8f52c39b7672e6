// Reads single pictures out of a ".y4m" video (a header line, then "FRAME" records of raw
// 4:2:0 or mono planes) for the window to show a video player's current frame.
//
//   cairo_surface_t* picture = ReadY4mFrame("/app/content/videos/preview.y4m", 12, error);
//   if (picture) { ...draw...; cairo_surface_destroy(picture); }
//
// Frame n is found by its offset, which needs frames without parameters ("FRAME\n"); a file
// with other frame headers, another colour layout or a frame past its end reads as null, with
// the reason in `error`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace minihub {

cairo_surface_t* ReadY4mFrame(const std::filesystem::path& file, int64_t frame, std::string& error);

}  // namespace minihub
