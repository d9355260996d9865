#include "install/gui/ReportStep.h"

#include "install/ReportSend.h"
#include "install/gui/QtStepRunner.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>
#include <utility>

namespace qel {

void pReportSend(TReportInputs inputs, TWebSettings settings, QObject* context,
                 std::function<void(const std::string& yOdoRes)> done) {
    // A runner per report: a second window may close while the first one's report still waits.
    // Destroyed with the application, which waits for its work first.
    auto* runner = new TQtStepRunner(QCoreApplication::instance());
    auto outcome = std::make_shared<std::string>();
    runner->pRun([inputs = std::move(inputs), settings = std::move(settings),
                  outcome] { *outcome = fOdoslanie(inputs, settings); },
                 [runner, outcome, receiver = QPointer<QObject>(context), done = std::move(done)] {
                     runner->deleteLater();
                     if (receiver) done(*outcome);
                 });
}

} // namespace qel
