#pragma once
// Content a search root leaves out of its folder and fetches on first use.
// The browser page downloads its data file whole before the game starts, so
// large files a run may never need (the outfits nobody wears yet) are served
// beside it instead: the root's "on-demand.txt" lists them, one path a line
// relative to the root, and a listed file missing from the folder is fetched
// from the page's "on-demand/" address, written into the folder and read from
// there like any other. A root without the list fetches nothing (the native
// game: its files are all on disk). Called by Resources on a missing file, on
// the main thread or a background read's worker.
#include <functional>
#include <string>

namespace eng {

class OnDemandFiles {
public:
    // Fills bytes from an address relative to the page ("on-demand/Mesh/A.meshbin"); false when it cannot.
    using Fetcher = std::function<bool(const std::string& address, std::string& bytes)>;

    // Makes root + "/" + relative exist when the root lists it and it is missing:
    // true when the file was fetched and written. A listed file that cannot be
    // had is one warning naming it and the address, and false.
    static bool Fetch(const std::string& root, const std::string& relative);

    // The list's name inside a root.
    static constexpr const char* ListName = "on-demand.txt";
    // The address folder the listed files are served from.
    static constexpr const char* AddressBase = "on-demand/";

    // Replaces the fetcher (tests); an empty one restores the platform's: the
    // browser's download, natively none.
    static void SetFetcher(Fetcher fetcher);
    // Forgets the lists read so far (tests that write a root's list).
    static void Reset();
};

} // namespace eng
