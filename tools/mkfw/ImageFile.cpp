#include "ImageFile.h"

#include "IntelHex.h"
#include "update/PathText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <string>

namespace zelvano::mkfw {
namespace {

constexpr std::uint8_t kErasedByte = 0xFF;
// Far above the HEX text of any image of the drive (16 KiB of flash in records of one byte each
// take some 200 KiB), so that a huge file chosen by mistake is refused instead of read whole.
constexpr std::uintmax_t kLargestImageFileBytes = std::uintmax_t{1} << 20;

bool isHexFileName(const std::filesystem::path& path)
{
    std::string extension = pathText(path.extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".hex";
}

Outcome tooLarge(const std::filesystem::path& path)
{
    return Outcome::failure(pathText(path) + ": larger than " + std::to_string(kLargestImageFileBytes) +
                            " bytes, more than any image of the drive");
}

} // namespace

Outcome readWholeFile(const std::filesystem::path& path, std::string& contents)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return Outcome::failure(pathText(path) + ": not a readable file");
    }
    if (std::filesystem::file_size(path, error) > kLargestImageFileBytes) {
        return tooLarge(path);
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return Outcome::failure(pathText(path) + ": cannot be opened");
    }
    contents.clear();
    std::array<char, 4096> chunk{};
    // A file that grows meanwhile is cut off at the bound all the same.
    while (contents.size() <= kLargestImageFileBytes &&
           (stream.read(chunk.data(), chunk.size()) || stream.gcount() > 0)) {
        contents.append(chunk.data(), static_cast<std::size_t>(stream.gcount()));
    }
    if (contents.size() > kLargestImageFileBytes) {
        return tooLarge(path);
    }
    if (stream.bad()) {
        return Outcome::failure(pathText(path) + ": read error");
    }
    return {};
}

Outcome loadImageFile(const std::filesystem::path& path, std::span<std::uint8_t> image)
{
    std::string contents;
    if (Outcome read = readWholeFile(path, contents); !read.ok) {
        return read;
    }
    std::fill(image.begin(), image.end(), kErasedByte);
    if (isHexFileName(path)) {
        Outcome parsed = readIntelHex(contents, image);
        if (!parsed.ok) {
            parsed.message = pathText(path) + ": " + parsed.message;
        }
        return parsed;
    }
    if (contents.size() != image.size()) {
        return Outcome::failure(pathText(path) + ": a raw image must hold exactly " +
                                std::to_string(image.size()) + " bytes, this one holds " +
                                std::to_string(contents.size()));
    }
    std::transform(contents.begin(), contents.end(), image.begin(),
                   [](char c) { return static_cast<std::uint8_t>(c); });
    return {};
}

} // namespace zelvano::mkfw
