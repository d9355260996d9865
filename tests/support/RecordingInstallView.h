#pragma once
// An installation window for tests: records what the download and the installation sequence show
// in it, and lets a test act when a status line appears.
#include "install/InstallSequence.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qel::test {

class TRecordingInstallView final : public TInstallView {
  public:
    void pStatusLine(const std::string& text) override {
        statusLines.push_back(text);
        if (onStatusLine) onStatusLine(text);
    }
    void pStatusHint(const std::string& text) override { hint = text; }
    void pGaugeZero() override { gauge.emplace_back(0, -1); }
    void pGaugeProgress(int position, int maximum) override { gauge.emplace_back(position, maximum); }
    void pGaugeVisible() override { ++gaugeShown; }
    void pBusy(bool busy) override { busyChanges.push_back(busy); }
    void pClose() override { ++closed; }

    std::vector<std::string> statusLines;
    std::string hint = "(unchanged)";
    // (position, maximum); maximum -1: set to 0 with the maximum kept.
    std::vector<std::pair<int, int>> gauge;
    int gaugeShown = 0;
    std::vector<bool> busyChanges;
    int closed = 0;
    std::function<void(const std::string&)> onStatusLine;
};

} // namespace qel::test
