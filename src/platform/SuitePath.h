#pragma once
// Catalogue paths (written with backslashes, in any letter case) resolved below the suite root.
#include <string>
#include <unordered_map>

namespace qel {

// folder with a trailing "/" (added when missing; an empty folder becomes "/").
std::string fFolderWithSeparator(std::string folder);

// Resolves catalogue paths below one suite root. Backslashes become "/"; when a path does not exist
// as written, each component is matched against the folder's entries without regard to letter
// case. Returns the resolved path, or the plainly joined path when nothing matches.
//
// The entries of each folder are listed once per resolver: a discovery pass looks up many missing
// executables in the same folders, and listing them again for each would make it grow with the
// square of the agenda count. Keep one resolver for one pass only, so entries created later are
// seen by the next pass.
class TSuitePathResolver {
  public:
    explicit TSuitePathResolver(const std::string& suiteRoot);

    std::string fPath(const std::string& catalogueRelative);

  private:
    // Folded name -> the smallest entry with that name, as the folder listed when first asked.
    using TListing = std::unordered_map<std::u32string, std::string>;

    const TListing& fListing(const std::string& folder);
    std::string fMatchingEntry(const std::string& folder, const std::string& name);

    std::string root_;
    std::unordered_map<std::string, TListing> listings_;
};

} // namespace qel
