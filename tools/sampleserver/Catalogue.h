#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the sample server holds: a mission-like tree of numbered server directories
// ("orbJPGFullC44", then "orbJPGFullS00" onwards), each with blocks of image numbers, some of
// them missing. The low blocks (from first, images per directory) sit in C44 and S01 onwards;
// the gap area (from gapfirst, gapimages per directory) spreads over S00 onwards, above the
// lowest numbers gap filling walks to (NAC 12522, WAC 1169). Everything follows from the
// options, so the same options always give the same directories, numbers and bytes.
struct Options {
    std::string address = "127.0.0.1";
    int port = 8642;
    int directories = 9;                // S directories besides C44
    int images = 200;                   // image numbers per directory
    int first = 1;                      // the first image number
    int gapfirst = 12400;               // the first number of the gap area
    int gapimages = 60;                 // image numbers per directory in the gap area
    int nacsize = 1024;                 // NAC frames are square; WAC frames half as wide and high
    int latencyms = 0;                  // added before every answer
    bool complete = false;              // every NAC number of a directory is there
    int indexlinks = 0;                 // index pages padded up to this many links (404 beyond the images)
    std::string serverversion = "1,01"; // the version file of the update folder (the program is 1,00)
};

class Catalogue {
public:
    explicit Catalogue(const Options &options);

    // The directory names in serving order: C44 first.
    const std::vector<std::string> &Directories() const { return m_directories; }
    // The blocks of image numbers of a directory (first and last, inclusive), or nothing for
    // an unknown directory.
    using Block = std::pair<int, int>;
    std::optional<std::vector<Block>> Numbers(const std::string &directory) const;
    // Whether the image of that letter and number exists (in any directory).
    bool Exists(char letter, int number) const;
    // The directory that holds a number, or nothing.
    std::optional<std::string> Directoryof(int number) const;
    // The file names of a directory, in number order.
    std::vector<std::string> Names(const std::string &directory) const;
    // The HTML index page of a directory, linking every image of it.
    std::string Indexpage(const std::string &directory) const;
    // The JPEG bytes of an image.
    std::string Image(char letter, int number) const;

    static std::string Imagename(char letter, int number);

private:
    Options m_options;
    std::vector<std::string> m_directories;
    std::vector<std::vector<Block>> m_blocks; // per directory
    std::vector<std::string> m_nacpool;       // a few base pictures; each image carries its own name
    std::vector<std::string> m_wacpool;
};
