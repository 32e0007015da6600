#pragma once

// The real quick-entry model behind the app model's port, for tests of the
// running panel: the model parses and adds to the store as in the program,
// its calendar is Berlin's in English, and the on-device language model is
// not configured.
//
//   RealQuickEntry real{time, defaults};
//   makeModel(real.factory());   // real.entry is the model once it is built

#include "app/model/QuickEntryModelPort.h"
#include "calendar/CalendarSource.h"
#include "calendar/CalendarStore.h"
#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"
#include "platform/format/CalendarContext.h"
#include "platform/model/FakeModelBackend.h"
#include "platform/model/LanguageModel.h"

#include <functional>
#include <memory>

namespace quillet::test {

class RealQuickEntry {
    FakeTime& time_;
    Defaults& defaults_;

public:
    RealQuickEntry(FakeTime& time, Defaults& defaults) : time_(time), defaults_(defaults) {}

    std::function<std::unique_ptr<QuickEntryPort>(CalendarStore&)> factory() {
        return [this](CalendarStore& store) {
            auto port = std::make_unique<QuickEntryModelPort>(QuickEntryModel::Services{
                store, time_, defaults_, *languageModel,
                fixedCalendar(format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US")))});
            entry = &port->model();
            return port;
        };
    }

    std::shared_ptr<model::FakeModelBackend> backend =
        std::make_shared<model::FakeModelBackend>(time_, model::Availability::notConfigured);
    std::unique_ptr<model::LanguageModel> languageModel = std::make_unique<model::LanguageModel>(backend);
    // The model the last factory call built.
    QuickEntryModel* entry = nullptr;
};

}  // namespace quillet::test
