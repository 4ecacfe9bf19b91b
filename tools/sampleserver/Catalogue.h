#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the sample server holds: a mission-like tree of numbered server directories
// ("orbJPGFullC44", then "orbJPGFullS01" onwards), each with a block of image numbers, some
// of them missing. Everything follows from the options, so the same options always give the
// same directories, numbers and bytes.
struct Options {
    std::string address = "127.0.0.1";
    int port = 8642;
    int directories = 9; // S directories besides C44
    int images = 200;    // image numbers per directory
    int first = 1;       // the first image number
    int nacsize = 1024;  // NAC frames are square; WAC frames half as wide and high
    int latencyms = 0;   // added before every answer
};

class Catalogue {
public:
    explicit Catalogue(const Options &options);

    // The directory names in serving order: C44 first.
    const std::vector<std::string> &Directories() const { return m_directories; }
    // The image numbers of a directory, or nothing for an unknown directory.
    std::optional<std::pair<int, int>> Numbers(const std::string &directory) const;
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
    std::vector<std::string> m_nacpool; // a few base pictures; each image carries its own name
    std::vector<std::string> m_wacpool;
};
