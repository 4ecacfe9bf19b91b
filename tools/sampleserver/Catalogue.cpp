/*
 * Builds a fixed set of numbered image directories in memory and answers queries about them. The
 * constructor lays out the directories with their number blocks and encodes two small pools of
 * base JPEGs, which is the slow part. After that, existence, file names and the choice of picture
 * are computed from the number through Mix, so nothing is stored per image. Indexpage builds on
 * Names, which asks Exists for each number of each block. The public methods are const and only
 * read what the constructor filled.
 */
#include "Catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <stdexcept>

namespace {

// Pictures per letter. Image takes its hash modulo the pool size, so another value here gives most
// numbers a different picture.
constexpr int Poolsize = 8;

// Spreads neighbouring inputs over all 32 bits; unsigned overflow wraps by design. Each step is
// reversible, so different inputs never give the same result, and 0 stays 0.
std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A grey picture of the kind a camera sends: a lit sphere with craters and a little noise,
// all from the seed.
std::vector<unsigned char> Picture(int width, int height, std::uint32_t seed) {
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height));
    const double cx = width * (0.4 + 0.2 * (Mix(seed) % 100) / 100.0);
    const double cy = height * (0.4 + 0.2 * (Mix(seed + 1) % 100) / 100.0);
    const double radius = std::min(width, height) * 0.42;
    struct Crater {
        double x, y, r;
    };
    std::vector<Crater> craters;
    for (int i = 0; i < 40; ++i) {
        // One hash supplies three values from separate decimal digits. For h = 1234567890, 890
        // puts x at +0.624 radius, 567 puts y at about +0.107 radius, and 34 makes the crater
        // 0.054 radius wide from centre to rim.
        const std::uint32_t h = Mix(seed * 131 + std::uint32_t(i));
        craters.push_back({cx + (double(h % 1000) / 1000.0 - 0.5) * radius * 1.6,
                           cy + (double((h / 1000) % 1000) / 1000.0 - 0.5) * radius * 1.6,
                           radius * (0.02 + double((h / 1000000) % 100) / 1000.0)});
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x - cx) / radius;
            const double dy = (y - cy) / radius;
            const double d2 = dx * dx + dy * dy;
            double value = 8;
            if (d2 < 1.0) {
                const double z = std::sqrt(1.0 - d2);
                // The max keeps the side turned from the light at 30, still brighter than the
                // background of 8.
                value = 30 + 170 * std::max(0.0, 0.6 * z - 0.5 * dx + 0.3 * dy);
                // Factors multiply where craters overlap. One crater darkens its centre to 0.75,
                // rises to 1.10 at the rim and has a bright ring of 1.15 just outside.
                for (const Crater &crater : craters) {
                    const double ex = x - crater.x;
                    const double ey = y - crater.y;
                    const double e = std::sqrt(ex * ex + ey * ey) / crater.r;
                    if (e < 1.0)
                        value *= 0.75 + 0.35 * e;
                    else if (e < 1.15)
                        value *= 1.15;
                }
            }
            value += double(Mix(seed ^ std::uint32_t(y * width + x)) % 9) - 4;
            // Several overlapping rings can push a bright pixel past 255, and converting such a
            // double to unsigned char is undefined, hence the clamp.
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
        }
    }
    return pixels;
}

std::string Encode(const std::vector<unsigned char> &pixels, int width, int height) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error); // a failure here is a broken build: libjpeg exits
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the output itself and leaves freeing it to the caller.
    // Buffer and size are final only after jpeg_finish_compress, so the copy into the string comes
    // after that and before free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
    // that is set afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto *row = const_cast<JSAMPROW>(&pixels[std::size_t(info.next_scanline) * std::size_t(width)]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char *>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

} // namespace

Catalogue::Catalogue(const Options &options) : m_options(options) {
    m_directories.push_back("orbJPGFullC44");
    m_blocks.push_back({{options.first, options.first + options.images - 1}});
    // The bound is inclusive: 9 gives S00 to S09. S00 gets only a gap block. By default S01 gets
    // 201 to 400 and 12460 to 12519. Each name is pushed together with its blocks, because the
    // lookups pair both vectors by index.
    for (int d = 0; d <= options.directories; ++d) {
        char name[32];
        std::snprintf(name, sizeof name, "orbJPGFullS%02d", d);
        m_directories.push_back(name);
        std::vector<Block> blocks;
        if (d > 0)
            blocks.push_back(
                {options.first + d * options.images, options.first + (d + 1) * options.images - 1});
        const int gap = options.gapfirst + d * options.gapimages;
        blocks.push_back({gap, gap + options.gapimages - 1});
        m_blocks.push_back(blocks);
    }
    for (int i = 0; i < Poolsize; ++i) {
        const int nac = options.nacsize;
        m_nacpool.push_back(Encode(Picture(nac, nac, std::uint32_t(i)), nac, nac));
        m_wacpool.push_back(Encode(Picture(nac / 2, nac / 2, std::uint32_t(i + 100)), nac / 2, nac / 2));
    }
}

std::optional<std::vector<Catalogue::Block>> Catalogue::Numbers(const std::string &directory) const {
    for (std::size_t i = 0; i < m_directories.size(); ++i) {
        if (m_directories[i] == directory)
            return m_blocks[i];
    }
    return std::nullopt;
}

std::optional<std::string> Catalogue::Directoryof(int number) const {
    for (std::size_t i = 0; i < m_directories.size(); ++i) {
        for (const Block &block : m_blocks[i]) {
            if (number >= block.first && number <= block.second)
                return m_directories[i];
        }
    }
    return std::nullopt;
}

// Any letter but 'N' is treated as wide angle: only multiples of four qualify, less about one in
// seven of them. The complete option does not affect these.
bool Catalogue::Exists(char letter, int number) const {
    if (!Directoryof(number))
        return false;
    const std::uint32_t h = Mix(std::uint32_t(number));
    if (letter == 'N')
        return m_options.complete || h % 10 != 3; // about one NAC number in ten is missing
    return number % 4 == 0 && h % 7 != 5;
}

std::string Catalogue::Imagename(char letter, int number) {
    char name[32];
    // The modulo holds the number to eight digits, the length the image route matches: 'N' and
    // 12522 give N00012522.jpg.
    std::snprintf(name, sizeof name, "%c%08d.jpg", letter, number % 100000000);
    return name;
}

std::vector<std::string> Catalogue::Names(const std::string &directory) const {
    std::vector<std::string> names;
    const auto blocks = Numbers(directory);
    if (!blocks)
        return names;
    for (const Block &block : *blocks) {
        for (int n = block.first; n <= block.second; ++n) {
            for (char letter : {'N', 'W'}) {
                if (Exists(letter, n))
                    names.push_back(Imagename(letter, n));
            }
        }
    }
    return names;
}

std::string Catalogue::Indexpage(const std::string &directory) const {
    const std::string path = "/multimedia/images/raw/" + directory + "/";
    std::string page = "<html>\n<head><title>Index of " + path + "</title></head>\n<body>\n<h1>Index of " +
                       path + "</h1>\n<pre>\n<a href=\"../\">Parent Directory</a>\n";
    const std::vector<std::string> names = Names(directory);
    for (const std::string &name : names)
        page += "<a href=\"" + name + "\">" + name + "</a>\n";
    // Links to numbers after the directory's own, which the server does not hold.
    const auto blocks = Numbers(directory);
    // For S01 the default start is 12520, which belongs to S02, so under S01 the image route
    // answers 404.
    int next = blocks && !blocks->empty() ? blocks->back().second + 1 : m_options.first;
    for (std::size_t k = names.size(); k < std::size_t(m_options.indexlinks); ++k, ++next) {
        const std::string name = Imagename('N', next);
        page += "<a href=\"" + name + "\">" + name + "</a>\n";
    }
    page += "</pre>\n</body>\n</html>\n";
    return page;
}

// Does not check that the image exists; the image route asks Exists first.
std::string Catalogue::Image(char letter, int number) const {
    const std::vector<std::string> &pool = letter == 'N' ? m_nacpool : m_wacpool;
    const std::string &base = pool[Mix(std::uint32_t(number) * 7 + std::uint32_t(letter)) % pool.size()];
    // A comment segment right after the start marker names the image: every file differs.
    const std::string comment = "Orbelin sample " + Imagename(letter, number);
    std::string bytes = base.substr(0, 2);
    bytes += '\xFF';
    bytes += '\xFE';
    // The length is big-endian and counts its own two bytes but not the marker. The 28 characters
    // of "Orbelin sample N00012522.jpg" give 30, written as 00 1E.
    const std::size_t length = comment.size() + 2;
    bytes += char(length >> 8);
    bytes += char(length & 0xFF);
    bytes += comment;
    bytes += base.substr(2);
    return bytes;
}
