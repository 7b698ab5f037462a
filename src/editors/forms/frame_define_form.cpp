#include "editors/forms/frame_define_form.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>

#include "editors/model/par_gen_check.h"
#include "gui/plain_text.h"

namespace plexor::editors {
namespace {

const QColor kGreenField(168, 255, 168);
const QColor kRegisterList(224, 250, 254);

// Frame lines separate their columns with tabs. The heads above the list are
// one text spaced with blanks, so the tab stops are put where the heads start,
// measured in the list's font: the columns then stand under their heads in any
// font and any translation. Columns without a head of their own get a stop
// every 42 dialog units (a dialog unit is a quarter of the average character
// width).
class TabStopDelegate final : public QStyledItemDelegate {
  public:
    TabStopDelegate(const QLabel& heads, QObject* parent)
        : QStyledItemDelegate(parent), heads_(heads) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
        layout.setWrapMode(QTextOption::NoWrap);
        const QFontMetricsF metrics(item.font);
        layout.setTabStopDistance(42.0 * metrics.averageCharWidth() / 4.0);
        layout.setTabs(head_stops(metrics));
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const bool selected = (item.state & QStyle::State_Selected) != 0;
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(area, text, layout);
        painter->restore();
    }

  private:
    // Where each head after the first starts: after a run of two blanks or
    // more, so that a head of two words ("Error Code") stays one head.
    QList<QTextOption::Tab> head_stops(const QFontMetricsF& metrics) const {
        QList<QTextOption::Tab> stops;
        const QString heads = heads_.text();
        for (qsizetype i = 2; i < heads.size(); ++i) {
            if (heads[i - 2] == u' ' && heads[i - 1] == u' ' && heads[i] != u' ')
                stops.append(QTextOption::Tab(metrics.horizontalAdvance(heads.left(i)),
                                              QTextOption::LeftTab));
        }
        return stops;
    }

    const QLabel& heads_;
};

void tint(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    widget.setPalette(palette);
}

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// A position the list does not offer (a byte beyond a frame whose dimension
// shrank) shows no item; the model keeps the stored position.
void show_position(QComboBox& list, int position) {
    list.setCurrentIndex(position >= 0 && position < list.count() ? position : -1);
}

// Where an item's text starts, from the list's left edge.
int item_text_indent(const QListWidget& list) {
    QStyleOptionViewItem probe;
    probe.initFrom(&list);
    probe.rect = QRect(0, 0, 100, 20);
    probe.features = QStyleOptionViewItem::HasDisplay;
    probe.text = QString::fromUtf8("0");
    return list.frameWidth() +
           list.style()->subElementRect(QStyle::SE_ItemViewItemText, &probe, &list).left();
}

void fill_list(QListWidget& list, const std::vector<std::string>& lines) {
    const QSignalBlocker quiet(list);
    list.clear();
    for (const std::string& line : lines) {
        list.addItem(qtext(line));
        // The whole line on hover: a long mnemonic runs past a narrow list.
        QString whole = qtext(line);
        whole.replace(QLatin1Char('\t'), QLatin1String("   "));
        list.item(list.count() - 1)
            ->setToolTip(Qt::mightBeRichText(whole) ? Qt::convertFromPlainText(whole) : whole);
    }
    list.setCurrentRow(-1);
}

}  // namespace

FrameDefineForm::FrameDefineForm(FrameKind kind, const gui::FormContext& context)
    : BandedDialog(context.ws, QSize(kind == FrameKind::Emergency ? 749 : 629, 496),
                   context.parent),
      messages_(context.services.messages),
      model_(kind, context.ws.Lang_Table) {
    // An emergency's line holds three values before its mnemonic: the frame
    // list opens wide enough to show it.
    setSizeGripEnabled(true);
    build_controls();
    Set_Lang();
}

FrameDefineForm::~FrameDefineForm() = default;

QLabel* FrameDefineForm::add_label(const char* name) {
    QLabel* label = gui::plain_label(&body(), name);
    label->setWordWrap(true);
    return label;
}

QPushButton* FrameDefineForm::add_button(const char* name) {
    auto* button = new QPushButton(&body());
    button->setObjectName(QString::fromUtf8(name));
    connect(button, &QPushButton::clicked, this, [this, button] { Btn_Click(button); });
    return button;
}

void FrameDefineForm::build_controls() {
    const bool emergency = model_.spec().kind == FrameKind::Emergency;
    auto* row = new QHBoxLayout(&body());
    row->setContentsMargins(16, 10, 16, 4);
    row->setSpacing(6);
    // Three columns that fill the client width; a caption too long for its
    // column (a translation, a large font) wraps. The frame list takes what
    // a wider window gives, so that long mnemonics can be read whole.
    const auto column = [&](int width, bool grows = false) {
        auto* holder = new QWidget(&body());
        if (grows)
            holder->setMinimumWidth(width);
        else
            holder->setFixedWidth(width);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        row->addWidget(holder, grows ? 1 : 0);
        return layout;
    };

    // Frames.
    QVBoxLayout* frames = column(196, true);
    L_CAN_Frame_Desc1_ = add_label("L_CAN_Frame_Desc1");
    L_CAN_Frame_Desc2_ = add_label("L_CAN_Frame_Desc2");
    L_CAN_Frame_Desc2_->setWordWrap(false);  // its blanks place the column heads
    LB_Frames_ = new QListWidget(&body());
    LB_Frames_->setObjectName(QString::fromUtf8(emergency ? "LB_EMCY_Frames" : "LB_CAN_Frames"));
    LB_Frames_->setItemDelegate(new TabStopDelegate(*L_CAN_Frame_Desc2_, LB_Frames_));
    L_CAN_Frame_Desc2_->setIndent(item_text_indent(*LB_Frames_));
    LB_Frames_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frames->addWidget(L_CAN_Frame_Desc1_);
    frames->addWidget(L_CAN_Frame_Desc2_);
    frames->addWidget(LB_Frames_, 1);

    // Registers of the chosen frame.
    QVBoxLayout* registers = column(184);
    L_Mod_Reg_Desc1_ = add_label("L_Mod_Reg_Desc1");
    L_Mod_Reg_Desc2_ = add_label("L_Mod_Reg_Desc2");
    LB_Modbus_Regs_ = new QListWidget(&body());
    LB_Modbus_Regs_->setObjectName(QString::fromUtf8("LB_Modbus_Regs"));
    tint(*LB_Modbus_Regs_, kRegisterList);
    registers->addWidget(L_Mod_Reg_Desc1_);
    registers->addWidget(L_Mod_Reg_Desc2_);
    registers->addWidget(LB_Modbus_Regs_, 1);

    // The green fields and the buttons that act on them.
    QVBoxLayout* edit = column(205);
    L_Mod_Ind_Desc1_ = add_label("L_Mod_Ind_Desc1");
    L_Mod_Ind_Desc2_ = add_label("L_Mod_Ind_Desc2");
    E_Index_Modbus_ = new QLineEdit(&body());
    E_Index_Modbus_->setObjectName(QString::fromUtf8("E_Index_Modbus"));
    L_High_Part_Desc1_ = add_label("L_High_Part_Desc1");
    L_High_Part_Desc2_ = add_label("L_High_Part_Desc2");
    CB_Byte_High_Part_ = new QComboBox(&body());
    CB_Byte_High_Part_->setObjectName(QString::fromUtf8("CB_Byte_High_Part"));
    L_Low_Part_Desc1_ = add_label("L_Low_Part_Desc1");
    L_Low_Part_Desc2_ = add_label("L_Low_Part_Desc2");
    CB_Byte_Low_Part_ = new QComboBox(&body());
    CB_Byte_Low_Part_->setObjectName(QString::fromUtf8("CB_Byte_Low_Part"));
    for (QWidget* field :
         {static_cast<QWidget*>(E_Index_Modbus_), static_cast<QWidget*>(CB_Byte_High_Part_),
          static_cast<QWidget*>(CB_Byte_Low_Part_)})
        tint(*field, kGreenField);

    edit->addWidget(L_Mod_Ind_Desc1_);
    edit->addWidget(L_Mod_Ind_Desc2_);
    edit->addWidget(E_Index_Modbus_);
    edit->addSpacing(10);
    edit->addWidget(L_High_Part_Desc1_);
    edit->addWidget(L_High_Part_Desc2_);
    edit->addWidget(CB_Byte_High_Part_);
    edit->addSpacing(10);
    edit->addWidget(L_Low_Part_Desc1_);
    edit->addWidget(L_Low_Part_Desc2_);
    edit->addWidget(CB_Byte_Low_Part_);
    if (model_.spec().has_write()) {
        L_Send_on_Write_ = add_label("L_Send_on_Write");
        CB_SendCAN_OnModWrite_ = new QComboBox(&body());
        CB_SendCAN_OnModWrite_->setObjectName(QString::fromUtf8("CB_SendCAN_OnModWrite"));
        tint(*CB_SendCAN_OnModWrite_, kGreenField);
        edit->addSpacing(10);
        edit->addWidget(L_Send_on_Write_);
        edit->addWidget(CB_SendCAN_OnModWrite_);
    }
    edit->addStretch(1);

    // Making a register, taking it away, carrying it elsewhere.
    Btn_Create_ = add_button("Btn_Create");
    Btn_Modify_ = add_button("Btn_Modify");
    Btn_Delete_ = add_button("Btn_Delete");
    Btn_Copy_ = add_button("Btn_Copy");
    Btn_Paste_ = add_button("Btn_Paste");
    auto* buttons = new QGridLayout;
    buttons->setSpacing(6);
    buttons->addWidget(Btn_Create_, 0, 0);
    buttons->addWidget(Btn_Modify_, 0, 1);
    buttons->addWidget(Btn_Delete_, 1, 0);
    buttons->addWidget(Btn_Copy_, 2, 0);
    buttons->addWidget(Btn_Paste_, 2, 1);
    edit->addLayout(buttons);

    connect(LB_Frames_, &QListWidget::currentRowChanged, this,
            [this](int row) { LB_FramesClick(row); });
    connect(LB_Frames_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { LB_FramesClick(LB_Frames_->row(item)); });
    connect(LB_Modbus_Regs_, &QListWidget::currentRowChanged, this,
            [this](int row) { LB_Modbus_RegsClick(row); });
    connect(LB_Modbus_Regs_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { LB_Modbus_RegsClick(LB_Modbus_Regs_->row(item)); });
    connect(E_Index_Modbus_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.fields().Ind_Mod = text.toStdString(); });
    connect(CB_Byte_High_Part_, &QComboBox::activated, this,
            [this](int position) { model_.fields().HiPart = position; });
    connect(CB_Byte_Low_Part_, &QComboBox::activated, this,
            [this](int position) { model_.fields().LoPart = position; });
    if (CB_SendCAN_OnModWrite_) {
        connect(CB_SendCAN_OnModWrite_, &QComboBox::activated, this,
                [this](int position) { model_.fields().Write = position; });
    }
    connect(&ok_button(), &QPushButton::clicked, this, [this] { Btn_OKClick(); });
}

void FrameDefineForm::Set_Lang() {
    const FrameDefineSlots& lang = model_.spec().lang;
    setWindowTitle(text(lang.caption));
    sw_desc().setText(text(lang.L_SW_Desc));
    const std::pair<QLabel*, int> labels[] = {
        {L_CAN_Frame_Desc1_, lang.L_CAN_Frame_Desc1}, {L_CAN_Frame_Desc2_, lang.L_CAN_Frame_Desc2},
        {L_Mod_Reg_Desc1_, lang.L_Mod_Reg_Desc1},     {L_Mod_Reg_Desc2_, lang.L_Mod_Reg_Desc2},
        {L_Mod_Ind_Desc1_, lang.L_Mod_Ind_Desc1},     {L_Mod_Ind_Desc2_, lang.L_Mod_Ind_Desc2},
        {L_High_Part_Desc1_, lang.L_High_Part_Desc1}, {L_High_Part_Desc2_, lang.L_High_Part_Desc2},
        {L_Low_Part_Desc1_, lang.L_Low_Part_Desc1},   {L_Low_Part_Desc2_, lang.L_Low_Part_Desc2},
        {L_Send_on_Write_, lang.L_Send_on_Write},
    };
    for (const auto& [label, slot] : labels) {
        if (label)
            label->setText(text(slot));
    }
    const std::pair<QPushButton*, int> buttons[] = {
        {Btn_Create_, lang.Btn_Create},      {Btn_Modify_, lang.Btn_Modify},
        {Btn_Delete_, lang.Btn_Delete},      {Btn_Copy_, lang.Btn_Copy},
        {Btn_Paste_, lang.Btn_Paste},        {&ok_button(), lang.Btn_OK},
        {&cancel_button(), lang.Btn_Cancel},
    };
    for (const auto& [button, slot] : buttons)
        gui::set_caption(*button, text(slot));
    if (CB_SendCAN_OnModWrite_) {
        CB_SendCAN_OnModWrite_->clear();
        CB_SendCAN_OnModWrite_->addItem(text(lang.write_false));
        CB_SendCAN_OnModWrite_->addItem(text(lang.write_true));
        show_position(*CB_SendCAN_OnModWrite_, model_.fields().Write);
    }
}

void FrameDefineForm::showEvent(QShowEvent* event) {
    BandedDialog::showEvent(event);
    const std::optional<Message> notice =
        model_.load(frame_define_paths(ws_.Project_Files, model_.spec().kind));
    Aggiorna_Lista_Frame();
    Aggiorna_Lista_ModReg();
    Aggiorna_Green_Fields();
    Aggiorna_Lista_Byte();
    // The keyboard starts where the work starts: choosing a frame. No frame
    // is chosen yet: an explicit "no current row" keeps the list from making
    // its first frame current when it takes the focus.
    LB_Frames_->setCurrentIndex(QModelIndex());
    LB_Frames_->setFocus(Qt::OtherFocusReason);
    if (pending_place_) {
        select_stored(*pending_place_);
        pending_place_.reset();
    }
    // Told once the form stands on the screen, before the user can press OK.
    if (notice)
        QTimer::singleShot(0, this, [this, notice] { messages_.show(*notice); });
}

std::string_view FrameDefineForm::edited_document() const {
    return model_.spec().definition->file;
}

void FrameDefineForm::open_at(const Place& place) {
    pending_place_ = place;
}

void FrameDefineForm::select_stored(const Place& place) {
    // The model keeps no record of where each register was read, so the
    // documents are read again for it; only when a place was asked for.
    const LoadedFrames loaded =
        load_frames(model_.spec(), frame_define_paths(ws_.Project_Files, model_.spec().kind));
    const StoredPlace wanted{place.row, place.item};
    for (std::size_t f = 0; f < loaded.places.size(); ++f) {
        for (std::size_t r = 0; r < loaded.places[f].size(); ++r) {
            if (loaded.places[f][r] != wanted)
                continue;
            // The lists' current rows run their click handlers.
            LB_Frames_->setCurrentRow(static_cast<int>(f));
            LB_Modbus_Regs_->setCurrentRow(static_cast<int>(r));
            E_Index_Modbus_->setFocus(Qt::OtherFocusReason);
            E_Index_Modbus_->selectAll();
            return;
        }
    }
}

void FrameDefineForm::reject() {
    if (isVisible() && model_.modified() && !messages_.ask(exit_without_saving(ws_.Lang_Table)))
        return;
    BandedDialog::reject();
}

void FrameDefineForm::LB_FramesClick(int row) {
    model_.select_frame(row);
    Aggiorna_Lista_ModReg();
    Aggiorna_Green_Fields();
    Aggiorna_Lista_Byte();
}

void FrameDefineForm::LB_Modbus_RegsClick(int row) {
    model_.select_register(row);
    Aggiorna_Green_Fields();
}

void FrameDefineForm::Btn_Click(QPushButton* button) {
    if (button == Btn_Create_) {
        const std::optional<Message> refused = model_.Add_Mod_Reg();
        refused_or_refill(refused);
        if (!refused) {
            // Ready for the next register's index.
            Aggiorna_Green_Fields();
            E_Index_Modbus_->setFocus(Qt::OtherFocusReason);
        }
    } else if (button == Btn_Modify_) {
        refused_or_refill(model_.Modify_Mod_Reg());
    } else if (button == Btn_Delete_) {
        model_.Delete_Mod_Reg();
        Aggiorna_Lista_ModReg();
        Aggiorna_Green_Fields();
    } else if (button == Btn_Copy_) {
        model_.Copy_Mod_Reg();
    } else if (button == Btn_Paste_) {
        model_.Paste_Mod_Reg();
        Aggiorna_Green_Fields();
    }
}

void FrameDefineForm::Btn_OKClick() {
    if (const std::optional<Message> changed = model_.changed_elsewhere()) {
        if (messages_.ask(*changed)) {
            model_.load(frame_define_paths(ws_.Project_Files, model_.spec().kind));
            Aggiorna_Lista_Frame();
            Aggiorna_Lista_ModReg();
            Aggiorna_Green_Fields();
            Aggiorna_Lista_Byte();
        }
        return;
    }
    const auto failure =
        model_.save(frame_define_paths(ws_.Project_Files, model_.spec().kind).definition);
    if (failure) {
        messages_.show(*failure);
        // Written but unconfirmed: closed as after a success.
        if (failure->kind != MessageKind::Warning)
            return;
    }
    accept();
}

void FrameDefineForm::refused_or_refill(const std::optional<Message>& refusal) {
    if (refusal)
        messages_.show(*refusal);
    else
        Aggiorna_Lista_ModReg();
}

void FrameDefineForm::Aggiorna_Lista_Frame() {
    fill_list(*LB_Frames_, model_.frame_lines());
}

void FrameDefineForm::Aggiorna_Lista_ModReg() {
    fill_list(*LB_Modbus_Regs_, model_.register_lines());
}

void FrameDefineForm::Aggiorna_Green_Fields() {
    const TMod_Reg& fields = model_.fields();
    E_Index_Modbus_->setText(qtext(fields.Ind_Mod));
    show_position(*CB_Byte_High_Part_, fields.HiPart);
    show_position(*CB_Byte_Low_Part_, fields.LoPart);
    if (CB_SendCAN_OnModWrite_)
        show_position(*CB_SendCAN_OnModWrite_, fields.Write);
}

void FrameDefineForm::Aggiorna_Lista_Byte() {
    const TMod_Reg& fields = model_.fields();
    for (QComboBox* list : {CB_Byte_High_Part_, CB_Byte_Low_Part_}) {
        list->clear();
        const std::vector<std::string> items = model_.byte_items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            list->addItem(qtext(items[i]));
            if (const std::string hint = model_.byte_hint(static_cast<int>(i)); !hint.empty())
                list->setItemData(list->count() - 1, qtext(hint), Qt::ToolTipRole);
        }
    }
    show_position(*CB_Byte_High_Part_, fields.HiPart);
    show_position(*CB_Byte_Low_Part_, fields.LoPart);
    if (CB_SendCAN_OnModWrite_)
        show_position(*CB_SendCAN_OnModWrite_, fields.Write);
}

}  // namespace plexor::editors
