#pragma once

// The app model's way to the real quick-entry model: owns a QuickEntryModel
// and answers the app model's calls on it.

#include <memory>

#include "app/model/QuickEntryPort.h"
#include "quickentry/QuickEntryModel.h"

namespace quillet {

// The confirmation as the app model reads it.
QuickEntryConfirmation portConfirmation(const QuickEntryModel::Confirmation& confirmation);

class QuickEntryModelPort final : public QuickEntryPort {
public:
    explicit QuickEntryModelPort(QuickEntryModel::Services services);
    ~QuickEntryModelPort() override;

    QuickEntryModel& model() const { return *model_; }

    void setUndoManager(UndoManager* manager) override;
    UndoManager* undoManager() const override;
    void clearUndoTokens() override;
    bool isCommitting() const override;
    void textDidChange() override;
    void clearDayHint() override;
    void prepare(const QDateTime& day, bool isReminder) override;
    std::optional<QuickEntryConfirmation> confirmation() const override;
    // Only the confirmation on show can be undone from its toast; another
    // id (a toast that has already been replaced) does nothing.
    void undoConfirmation(const QUuid& id) override;
    void prewarmLanguageModel() override;

private:
    std::unique_ptr<QuickEntryModel> model_;
};

}  // namespace quillet
