#pragma once
// The version-notes pages of the demo server, in the markup of the maker's web site: a whole page
// with head, navigation, a "vNew" box and one section per version.
#include "DemoAgendas.h"

#include <string>

namespace qel::demo {

struct TDemoPage {
    std::string contentType;
    std::string bytes;
};

// The current page (UTF-8) or the older page (windows-1250) of an agenda. webBase, ending with
// "/", makes the absolute links to the change lists.
TDemoPage fNotesPage(const TDemoAgenda& agenda, bool older, const std::string& webBase);

// The id of a version's section: "v" + version, or for agendas with long ids "sec" + the first four
// characters of the program identifier + "_" + version.
std::string fSectionId(const TDemoAgenda& agenda, const TDemoUpdate& update);

// Path below the web base of the plain-text change list of a version, which the notes link to.
std::string fChangeListPath(const TDemoAgenda& agenda, const TDemoUpdate& update);
std::string fChangeListText(const TDemoAgenda& agenda, const TDemoUpdate& update);

} // namespace qel::demo
