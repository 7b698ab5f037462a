/*
 * Runs the options dialog: language choice with flags and paging, internet and update check
 * settings, and two general switches. Each showing loads the stored settings into choice_ and the
 * check boxes, and OK writes both back to the workspace's settings. A confirmed language change is
 * different: it switches the shared language table at once, while the stored setting waits for OK.
 * Page turns and language clicks work on choice_ and then redraw from it, and Update_CheckBox()
 * derives which connection controls are enabled from the boxes and from whether an update check is
 * running.
 */
#include "app/soft_options_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>
#include <string>

#include "gui/plain_text.h"
#include "language/lang_table.h"
#include "options/maker_web.h"

namespace plexor::app {

namespace {

// The client area is fixed, so the pages are laid out for this one size.
constexpr QSize kClient(509, 373);
// Both the side of the square picture label and the largest flag shown unscaled.
constexpr int kFlagSize = 48;

// Slots of the form's language block.
constexpr int kCaption = 300;
constexpr int kDescription = 301;
constexpr int kLanguageTab = 302;
constexpr int kConnectionTab = 303;
constexpr int kSelectedLanguage = 304;
// kPage and kPageOf are the fragments around the two page numbers, joined as text(305), number,
// text(306), number.
constexpr int kPage = 305;
constexpr int kPageOf = 306;
constexpr int kPrevious = 307;
constexpr int kNext = 308;
constexpr int kEnableInternet = 309;
constexpr int kCheckAtStart = 310;
constexpr int kCheckNow = 311;
constexpr int kOk = 312;
constexpr int kCancel = 313;
constexpr int kNewVersion = 314;
constexpr int kNoUpdate = 315;
constexpr int kSettingsTab = 319;
constexpr int kJumpTable = 320;
constexpr int kAutoSize = 321;
constexpr int kChecking = 322;

QString name_of(const std::string& name) {
    return QString::fromStdString(name);
}

// A widget that keeps its place in the layout while hidden, so that the
// slots and buttons around it do not move.
void keep_place_when_hidden(QWidget& widget) {
    // A hidden widget normally gives up its space in a layout; this flag on its size policy makes
    // it keep that space.
    QSizePolicy policy = widget.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
}

// The tab starts with an empty title because Set_Lang() supplies it, finding the tab by its page
// widget rather than by position.
QWidget* add_page(QTabWidget& tabs, const char* name) {
    auto* page = new QWidget(&tabs);
    page->setObjectName(QString::fromUtf8(name));
    tabs.addTab(page, QString());
    return page;
}

}  // namespace

TFSoftOptions::TFSoftOptions(const gui::FormContext& context)
    : BandedDialog(context.ws, kClient, context.parent),
      workspace_(context.ws),
      messages_(context.services.messages),
      check_(context.services.http) {
    setObjectName(QString::fromUtf8("TFSoftOptions"));
    setFixedSize(kClient);

    auto* layout = new QVBoxLayout(&body());
    layout->setContentsMargins(8, 8, 8, 0);
    PC_Options_ = new QTabWidget(&body());
    PC_Options_->setObjectName(QString::fromUtf8("PC_Options"));
    layout->addWidget(PC_Options_);
    // The pages must exist before Set_Lang() runs, as it writes to widgets on all three.
    create_language_page();
    create_connection_page();
    create_settings_page();

    // The lambda keeps a reference to the browser service, not to the context, so the service has
    // to outlive the form.
    auto& browser = context.services.browser;
    connect(LL_Check_Update_, &QLabel::linkActivated, this,
            [&browser](const QString& url) { browser.open(url.toStdString()); });
    connect(&ok_button(), &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    Set_Lang();
}

void TFSoftOptions::create_language_page() {
    TS_Language_ = add_page(*PC_Options_, "TS_Language");
    auto* page = new QVBoxLayout(TS_Language_);
    page->setContentsMargins(12, 8, 12, 8);
    page->setSpacing(6);

    L_Sel_Lang_ = gui::plain_label(TS_Language_, "L_Sel_Lang");
    QFont bold = L_Sel_Lang_->font();
    bold.setBold(true);
    L_Sel_Lang_->setFont(bold);
    page->addWidget(L_Sel_Lang_);

    // Slots 1 to 3 down the left column, 4 to 6 down the right one.
    auto* slot_grid = new QGridLayout;
    slot_grid->setHorizontalSpacing(24);
    slot_grid->setVerticalSpacing(4);
    // k counts from 0 while object names and slot numbers count from 1, so k = 4 is "L_L5", in the
    // second row of the right column (4 % 3 = 1, 4 / 3 = 1).
    for (int k = 0; k < options::kLanguagesPerPage; ++k) {
        const std::string number = std::to_string(k + 1);
        auto* picture = new QLabel(TS_Language_);
        picture->setObjectName(name_of("I_L" + number));
        picture->setFixedSize(kFlagSize, kFlagSize);
        picture->setAlignment(Qt::AlignCenter);
        QLabel* label = gui::plain_label(TS_Language_);  // a file's name, shown as it is
        label->setObjectName(name_of("L_L" + number));
        // Picture and name both send their events to eventFilter(), since a QLabel has no clicked
        // signal.
        for (QLabel* clickable : {picture, label}) {
            clickable->setCursor(Qt::PointingHandCursor);
            clickable->installEventFilter(this);
            keep_place_when_hidden(*clickable);
        }
        // The name takes the keyboard too: Tab reaches it, Enter or Space
        // chooses it, and it shows where the keyboard is.
        label->setFocusPolicy(Qt::StrongFocus);
        label->setStyleSheet(QString::fromUtf8(
            "QLabel:focus { background: palette(highlight); color: palette(highlighted-text); }"));
        auto* cell = new QHBoxLayout;
        cell->setSpacing(10);
        cell->addWidget(picture);
        cell->addWidget(label, 1);
        slot_grid->addLayout(cell, k % 3, k / 3);
        // The arrays let Update_Lang_Page() fill a slot and let eventFilter() find the slot from
        // the widget.
        I_L_[static_cast<std::size_t>(k)] = picture;
        L_L_[static_cast<std::size_t>(k)] = label;
    }
    slot_grid->setColumnStretch(0, 1);
    slot_grid->setColumnStretch(1, 1);
    page->addLayout(slot_grid);
    page->addStretch(1);

    auto* paging = new QHBoxLayout;
    Btn_Prev_ = new QPushButton(TS_Language_);
    Btn_Prev_->setObjectName(QString::fromUtf8("Btn_Prev"));
    L_Page_Lang_ = gui::plain_label(TS_Language_, "L_Page_Lang");
    L_Page_Lang_->setAlignment(Qt::AlignCenter);
    Btn_Next_ = new QPushButton(TS_Language_);
    Btn_Next_->setObjectName(QString::fromUtf8("Btn_Next"));
    // Without auto default, a paging button that has the focus does not become the dialog's
    // default button, so Enter keeps its meaning of OK. Keeping their place stops the page line
    // from shifting when one of them is hidden.
    for (QPushButton* button : {Btn_Prev_, Btn_Next_}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(96);
        keep_place_when_hidden(*button);
    }
    paging->addWidget(Btn_Prev_);
    paging->addWidget(L_Page_Lang_, 1);
    paging->addWidget(Btn_Next_);
    page->addLayout(paging);

    connect(Btn_Prev_, &QPushButton::clicked, this,
            [this] { Btn_NextClick(options::PageTurn::Previous); });
    connect(Btn_Next_, &QPushButton::clicked, this,
            [this] { Btn_NextClick(options::PageTurn::Next); });
}

void TFSoftOptions::create_connection_page() {
    TS_Con_Options_ = add_page(*PC_Options_, "TS_Con_Options");
    auto* page = new QVBoxLayout(TS_Con_Options_);
    page->setContentsMargins(12, 12, 12, 12);
    page->setSpacing(8);

    CB_En_Con_ = new QCheckBox(TS_Con_Options_);
    CB_En_Con_->setObjectName(QString::fromUtf8("CB_En_Con"));
    page->addWidget(CB_En_Con_);
    CB_Update_ = new QCheckBox(TS_Con_Options_);
    CB_Update_->setObjectName(QString::fromUtf8("CB_Update"));
    // The indent shows that the check at start belongs under the internet switch above it.
    auto* indented = new QHBoxLayout;
    indented->addSpacing(24);
    indented->addWidget(CB_Update_, 1);
    page->addLayout(indented);
    page->addSpacing(8);

    Btn_Check_Update_ = new QPushButton(TS_Con_Options_);
    Btn_Check_Update_->setObjectName(QString::fromUtf8("Btn_Check_Update"));
    Btn_Check_Update_->setAutoDefault(false);
    Btn_Check_Update_->setMinimumWidth(200);
    page->addWidget(Btn_Check_Update_, 0, Qt::AlignLeft);
    LL_Check_Update_ = new QLabel(TS_Con_Options_);
    LL_Check_Update_->setObjectName(QString::fromUtf8("LL_Check_Update"));
    LL_Check_Update_->setWordWrap(true);
    // The label does not open links itself; it emits linkActivated, which the constructor connects
    // to the browser service.
    LL_Check_Update_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    page->addWidget(LL_Check_Update_);
    page->addStretch(1);

    // toggled also fires when code changes a box, so loading the stored values in FormShow()
    // updates the enabling as well.
    for (QCheckBox* box : {CB_En_Con_, CB_Update_}) {
        connect(box, &QCheckBox::toggled, this, [this] { Update_CheckBox(); });
    }
    connect(Btn_Check_Update_, &QPushButton::clicked, this, [this] { Btn_Check_UpdateClick(); });
}

void TFSoftOptions::create_settings_page() {
    TS_Soft_Settings_ = add_page(*PC_Options_, "TS_Soft_Settings");
    auto* page = new QVBoxLayout(TS_Soft_Settings_);
    page->setContentsMargins(12, 12, 12, 12);
    page->setSpacing(8);
    CB_Soft_Set_Jump_Table_ = new QCheckBox(TS_Soft_Settings_);
    CB_Soft_Set_Jump_Table_->setObjectName(QString::fromUtf8("CB_Soft_Set_Jump_Table"));
    CB_DoubleClick_Auto_Size_ = new QCheckBox(TS_Soft_Settings_);
    CB_DoubleClick_Auto_Size_->setObjectName(QString::fromUtf8("CB_DoubleClick_Auto_Size"));
    page->addWidget(CB_Soft_Set_Jump_Table_);
    page->addWidget(CB_DoubleClick_Auto_Size_);
    page->addStretch(1);
    for (QCheckBox* box : {CB_Soft_Set_Jump_Table_, CB_DoubleClick_Auto_Size_}) {
        connect(box, &QCheckBox::toggled, this, [this] { Update_CheckBox(); });
    }
}

// Sets what LangClick() calls after a switch. With an empty function the form retranslates just
// itself.
void TFSoftOptions::set_language_switch(std::function<void()> change_language) {
    change_language_ = std::move(change_language);
}

void TFSoftOptions::Set_Lang() {
    setWindowTitle(text(kCaption));
    sw_desc().setText(text(kDescription));
    PC_Options_->setTabText(PC_Options_->indexOf(TS_Language_),
                            gui::literal_caption(text(kLanguageTab)));
    PC_Options_->setTabText(PC_Options_->indexOf(TS_Con_Options_),
                            gui::literal_caption(text(kConnectionTab)));
    PC_Options_->setTabText(PC_Options_->indexOf(TS_Soft_Settings_),
                            gui::literal_caption(text(kSettingsTab)));
    L_Sel_Lang_->setText(text(kSelectedLanguage));
    // A placeholder reading page 1 of 1. Update_Lang_Page() and LangClick() put the real numbers
    // in afterwards, so a caller that runs Set_Lang() alone leaves the placeholder in view.
    L_Page_Lang_->setText(text(kPage) + QString::number(1) + text(kPageOf) + QString::number(1));
    gui::set_caption(*Btn_Prev_, text(kPrevious));
    gui::set_caption(*Btn_Next_, text(kNext));
    gui::set_caption(*CB_En_Con_, text(kEnableInternet));
    gui::set_caption(*CB_Update_, text(kCheckAtStart));
    gui::set_caption(*Btn_Check_Update_, text(kCheckNow));
    gui::set_caption(ok_button(), text(kOk));
    gui::set_caption(cancel_button(), text(kCancel));
    gui::set_caption(*CB_Soft_Set_Jump_Table_, text(kJumpTable));
    gui::set_caption(*CB_DoubleClick_Auto_Size_, text(kAutoSize));
}

void TFSoftOptions::showEvent(QShowEvent* event) {
    BandedDialog::showEvent(event);
    FormShow();
}

// Resets the form at each showing, so page, boxes and result line left from an earlier visit that
// ended in Cancel do not carry over.
void TFSoftOptions::FormShow() {
    options::show_languages(choice_, workspace_.Language_Dir,
                            workspace_.Software_Settings.language);
    Update_Lang_Page();
    // Needed although the boxes call it when they change: setChecked() emits nothing if the value
    // is already right, and a check may have started or ended since the last showing.
    Update_CheckBox();
    LL_Check_Update_->hide();
    PC_Options_->setCurrentWidget(TS_Language_);

    // Setting the boxes one by one passes through mixed states; each change recomputes the
    // enabling, so the last one settles it.
    const options::OptionChecks stored = options::checks_from(workspace_.Software_Settings);
    CB_En_Con_->setChecked(stored.CB_En_Con);
    CB_Update_->setChecked(stored.CB_Update);
    CB_Soft_Set_Jump_Table_->setChecked(stored.CB_Soft_Set_Jump_Table);
    CB_DoubleClick_Auto_Size_->setChecked(stored.CB_DoubleClick_Auto_Size);
}

// Redraws the language page from choice_: the two text lines, the paging buttons and each slot. A
// slot without a language is hidden but keeps its place.
void TFSoftOptions::Update_Lang_Page() {
    const options::LanguagePage page = options::current_page(choice_);
    const language::LangTable& table = workspace_.Lang_Table;
    L_Sel_Lang_->setText(
        QString::fromStdString(options::selected_language_line(table, choice_.Language_In_Use)));
    L_Page_Lang_->setText(QString::fromStdString(options::page_line(table, page)));
    Btn_Prev_->setVisible(page.previous_visible);
    Btn_Next_->setVisible(page.next_visible);

    for (int k = 1; k <= options::kLanguagesPerPage; ++k) {
        QLabel& picture = *I_L_[static_cast<std::size_t>(k - 1)];
        QLabel& label = *L_L_[static_cast<std::size_t>(k - 1)];
        const std::optional<std::string> name = options::language_in_slot(choice_, k);
        label.setVisible(name.has_value());
        // Hidden first, so that each early exit below leaves no flag from the previous page in
        // view. The name alone still works as a click target.
        picture.setVisible(false);
        if (!name)
            continue;
        label.setText(QString::fromStdString(*name));
        const auto file = options::flag_picture(workspace_.Language_Dir, *name);
        QPixmap flag;
        if (file)
            flag.load(QString::fromStdString(file->string()));
        // A picture that cannot be read counts as missing.
        if (flag.isNull())
            continue;
        // Larger pictures shrink with their proportions kept, so 96 x 64 becomes 48 x 32. Smaller
        // ones are not enlarged; the label centres them.
        if (flag.width() > kFlagSize || flag.height() > kFlagSize)
            flag = flag.scaled(kFlagSize, kFlagSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setPixmap(flag);
        picture.setVisible(true);
    }
}

void TFSoftOptions::Btn_NextClick(options::PageTurn turn) {
    options::turn_page(choice_, turn);
    Update_Lang_Page();
}

// Turns keys and clicks on the language labels into LangClick() with a slot number from 1. Keys
// count on the names alone, because the pictures take no focus.
bool TFSoftOptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool chooses = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        for (int k = 1; chooses && k <= options::kLanguagesPerPage; ++k) {
            if (watched == L_L_[static_cast<std::size_t>(k - 1)]) {
                LangClick(k);
                // The key is used up here. Passed on, Enter would reach the dialog and press its
                // default button.
                return true;
            }
        }
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Acts on release of the left button; other buttons and other widgets fall through to the
        // base class.
        for (int k = 1; k <= options::kLanguagesPerPage; ++k) {
            const auto index = static_cast<std::size_t>(k - 1);
            if (watched == I_L_[index] || watched == L_L_[index]) {
                LangClick(k);
                return true;
            }
        }
    }
    return BandedDialog::eventFilter(watched, event);
}

// Handles a chosen slot: asks, switches the language table and retranslates. An empty slot or a
// refused question changes nothing.
void TFSoftOptions::LangClick(int slot) {
    const std::optional<std::string> name = options::language_in_slot(choice_, slot);
    if (!name)
        return;
    if (!messages_.ask(
            options::language_question(workspace_.Lang_Table, choice_.Language_In_Use, *name))) {
        return;
    }
    // choice_ holds the new language for the texts below and for OK, which stores it.
    choice_.Language_In_Use = *name;
    // The setting keeps the old language until OK.
    language::switch_language(workspace_.Lang_Table, workspace_.Language_Dir,
                              workspace_.Software_Settings.language, *name);
    // The callback takes the place of the form's own Set_Lang(), so it has to retranslate this
    // form too if its captions are to change.
    if (change_language_)
        change_language_();
    else
        Set_Lang();

    // Set_Lang() leaves a bare caption and a page 1 of 1 here, so both lines are written again
    // with the chosen language and the real page. The slots need no redraw, as their names are
    // file names and not translated.
    const language::LangTable& table = workspace_.Lang_Table;
    L_Sel_Lang_->setText(
        QString::fromStdString(options::selected_language_line(table, choice_.Language_In_Use)));
    L_Page_Lang_->setText(
        QString::fromStdString(options::page_line(table, options::current_page(choice_))));
}

// Reads the boxes as they stand on screen, saved or not. The values are matched by position, so
// their order must follow the fields of OptionChecks.
options::OptionChecks TFSoftOptions::checks() const {
    return options::OptionChecks{CB_En_Con_->isChecked(), CB_Update_->isChecked(),
                                 CB_Soft_Set_Jump_Table_->isChecked(),
                                 CB_DoubleClick_Auto_Size_->isChecked()};
}

// Passes the boxes and the running state to the rule in options and applies the answer. It must be
// called after a change to either, which is why starting and finishing a check both end with it.
void TFSoftOptions::Update_CheckBox() {
    const options::ConnectionEnabling enabling =
        options::Update_CheckBox(checks(), check_.running());
    CB_Update_->setEnabled(enabling.CB_Update);
    Btn_Check_Update_->setEnabled(enabling.Btn_Check_Update);
}

// When start() returns false no check was begun, and the result line and buttons stay as they are.
// Otherwise the result arrives later in show_check_result().
void TFSoftOptions::Btn_Check_UpdateClick() {
    if (!check_.start([this](bool newer) { show_check_result(newer); }))
        return;
    // The same label shows progress, link and plain result, so each use sets the text format
    // before the text.
    LL_Check_Update_->setTextFormat(Qt::PlainText);
    LL_Check_Update_->setText(text(kChecking));
    LL_Check_Update_->show();
    Update_CheckBox();
}

void TFSoftOptions::show_check_result(bool newer) {
    if (newer) {
        // Rich text makes the anchor a link that can be clicked; the plain format below would show
        // its markup as characters.
        LL_Check_Update_->setTextFormat(Qt::RichText);
        LL_Check_Update_->setText(QString::fromStdString(options::link_anchor(
            options::download_page_url(), workspace_.Lang_Table.text(kNewVersion))));
    } else {
        LL_Check_Update_->setTextFormat(Qt::PlainText);
        LL_Check_Update_->setText(text(kNoUpdate));
    }
    // Shown explicitly because FormShow() hides the line, which can happen while a check is still
    // running.
    LL_Check_Update_->show();
    Update_CheckBox();
}

// The one place in this form that stores the options: the language from choice_ and the four boxes
// go into the settings together, before the dialog closes.
void TFSoftOptions::Btn_OKClick() {
    options::store_options(workspace_.Software_Settings, choice_.Language_In_Use, checks());
    accept();
}

}  // namespace plexor::app
