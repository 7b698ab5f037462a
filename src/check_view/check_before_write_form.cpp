/*
 * Decides whether a configuration may be written, and asks the user when the check has something
 * to say. check_before_writing reads and checks the configuration, and opens the dialog only if
 * there are findings. The dialog owns the report, while its model only points at the findings
 * inside, so a report must stay alive until the model has been given the next one. The caller gets
 * the configuration that was checked, or null when nothing may be written.
 */
#include "check_view/check_before_write_form.h"

#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>

#include "check/configuration_check.h"
#include "check_view/check_view_texts.h"
#include "gui/plain_text.h"

namespace plexor::check_view {

// Errors outrank warnings: one error among five warnings still refuses, while two warnings alone
// ask.
WriteVerdict write_verdict(const check::CheckReport& report) {
    if (report.has_errors())
        return WriteVerdict::Refuse;
    return report.findings.empty() ? WriteVerdict::Write : WriteVerdict::Ask;
}

TFCheckBeforeWrite::TFCheckBeforeWrite(const gui::FormContext& context)
    : BandedDialog(context.ws, QSize(860, 420), context.parent),
      report_(std::make_unique<check::CheckReport>()) {
    setObjectName(QString::fromUtf8("TFCheckBeforeWrite"));
    setSizeGripEnabled(true);
    model_ = new FindingsModel(ws_.Lang_Table, this);
    // The model needs findings to point at from the start, so an empty report is made in the
    // initializer list.
    model_->set_findings(&report_->findings);
    sorted_ = new FindingsFilter(this);
    sorted_->setSourceModel(model_);

    auto* layout = new QVBoxLayout(&body());
    layout->setContentsMargins(16, 10, 16, 4);
    layout->setSpacing(8);
    L_Verdict_ = gui::plain_label(&body(), "L_Verdict");
    L_Verdict_->setWordWrap(true);
    QFont bold = L_Verdict_->font();
    bold.setBold(true);
    L_Verdict_->setFont(bold);
    layout->addWidget(L_Verdict_);
    LV_Findings_ = new QTableView(&body());
    LV_Findings_->setObjectName(QString::fromUtf8("LV_Findings"));
    LV_Findings_->setModel(sorted_);
    set_up_findings_view(*LV_Findings_);
    layout->addWidget(LV_Findings_, 1);

    // A double click on a finding leaves without writing, for its editor
    // at that place (the caller opens it once this dialog is closed).
    connect(LV_Findings_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The view's row is a row of the sorted list; the model looks findings up by their
        // unsorted row.
        const QModelIndex source = sorted_->mapToSource(index);
        if (const check::Finding* found = model_->finding(source.row())) {
            chosen_place_ = found->place;
            reject();
        }
    });
    // The verdict is worked out at the click, because the same button means OK or Yes depending on
    // the report last set. With errors it rejects, so closing the dialog that way never counts as
    // consent.
    connect(&ok_button(), &QPushButton::clicked, this, [this] {
        if (write_verdict(*report_) == WriteVerdict::Refuse)
            reject();
        else
            accept();
    });
    TFCheckBeforeWrite::Set_Lang();
}

TFCheckBeforeWrite::~TFCheckBeforeWrite() = default;

void TFCheckBeforeWrite::Set_Lang() {
    setWindowTitle(findings_text(ws_.Lang_Table, kFindingsCaption));
    model_->retranslate();
    show_verdict();
}

void TFCheckBeforeWrite::set_report(check::CheckReport report) {
    // Forgets a place chosen in an earlier run that nobody took, or this run would seem to end
    // with that choice.
    chosen_place_.reset();
    auto fresh = std::make_unique<check::CheckReport>(std::move(report));
    // The model is moved to the new findings before the assignment below destroys the old report;
    // the other way round it would point at freed memory for a moment.
    model_->set_findings(&fresh->findings);
    report_ = std::move(fresh);
    fit_findings_columns(*LV_Findings_);
    show_verdict();
}

// Sets texts, buttons and focus from the report held now, so it must run after each change of
// report or language.
void TFCheckBeforeWrite::show_verdict() {
    const language::LangTable& texts = ws_.Lang_Table;
    const bool refuse = write_verdict(*report_) == WriteVerdict::Refuse;
    const QString counts = findings_text(texts, kCountsLine)
                               .arg(report_->count(check::Severity::Error))
                               .arg(report_->count(check::Severity::Warning));
    sw_desc().setText(counts);
    L_Verdict_->setText(findings_text(texts, refuse ? kErrorsStopWriting : kContinueAnyway));
    gui::set_caption(ok_button(), findings_text(texts, refuse ? kOk : kYes));
    gui::set_caption(cancel_button(), findings_text(texts, kNo));
    // With errors there is nothing to decide: OK alone, and it writes nothing.
    cancel_button().setVisible(!refuse);
    // No is the safe answer, and the one Enter gives.
    ok_button().setDefault(refuse);
    cancel_button().setDefault(!refuse);
    // With the focus on No, the space bar, which presses the focused button, declines as well.
    if (!refuse)
        cancel_button().setFocus(Qt::OtherFocusReason);
}

std::unique_ptr<const compiler::Configuration> check_before_writing(
    const workspace::Workspace& ws, gui::DialogRunner& dialogs, TFCheckBeforeWrite& dialog) {
    std::unique_ptr<const compiler::Configuration> configuration =
        compiler::Read_Configuration(ws.Project_Dir);
    check::CheckReport report = check::Check_Configuration(*configuration, ws.Lang_Table);
    // Taken before the report is moved into the dialog, and needed again once the dialog has
    // closed.
    const WriteVerdict verdict = write_verdict(report);
    if (verdict == WriteVerdict::Write)
        return configuration;
    dialog.set_report(std::move(report));
    const int result = dialogs.run(dialog);
    // Both conditions count: an accepted dialog lets the writing go on only when there were
    // warnings and no errors. No, Escape and a double click on a finding all end in null.
    if (verdict == WriteVerdict::Ask && result == QDialog::Accepted)
        return configuration;
    return nullptr;
}

}  // namespace plexor::check_view
