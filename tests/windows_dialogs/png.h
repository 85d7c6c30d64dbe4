// A PNG file of 8-bit RGB pixels, rows top down, without compression (the
// pictures are small and the writer needs no library).
#pragma once

#include <filesystem>
#include <vector>

bool WritePng(const std::filesystem::path &path, int width, int height, const std::vector<unsigned char> &rgb);
