#pragma once
// Fetching what the notes view shows: the maker's notes pages, which are parsed for their sections,
// and the remote images of the assembled page, which the view cannot load itself. Both run on a
// worker thread; the client may be cancelled from another one.
#include "install/NotesDocument.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qel {

class THttpsClient;

// A page larger than this is not a notes page: its fetch fails like an unreachable one. Several
// times a notes page; the parser's time on hostile markup grows with the page's size, and up to
// this one stays within a few seconds.
inline constexpr std::int64_t kNotesPageCap = 8 << 20;
// An image larger than this is left out of the view.
inline constexpr std::int64_t kNotesImageCap = 8 << 20;

struct TNotesFetched {
    // The page arrived whole with a 2xx status; otherwise the fetch is the browser's navigate
    // error and document stays the empty document it then completes with.
    bool loaded = false;
    TNotesDocument document;
};

// GET of url, https redirects followed up to five times, parsed by the charset of the response.
// Raises nothing: what cannot be fetched, or is refused by the parse, is a page that did not load.
TNotesFetched fNotesFetch(THttpsClient& client, const std::string& url);

// The bytes of each https image of urls that arrived whole with a 2xx status; the others are
// missing from the result, as a browser shows a broken image for them.
std::map<std::string, std::string> fImagesFetch(THttpsClient& client, const std::vector<std::string>& urls);

} // namespace qel
