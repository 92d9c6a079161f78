/*
 * Builds a query window from a spec and drives it. The constructor makes the controls, the first
 * showing opens the list and fills its drop-downs, and the query button gathers the controls into
 * criteria, runs the list and shows the outcome in the grid, the totals and the status line. Each
 * filter is tied to its widgets by a record found by the filter's name, and that record points
 * into the spec, which must therefore outlive the window. At the end, registration puts the
 * window, and if wanted a direct print without it, under form names.
 */
#include "listing/ui/listform.h"

#include "core/csvtell.h"
#include "core/grobals.h"
#include "core/menu.h"
#include "core/messages.h"
#include "core/pick_args.h"
#include "listing/ui/list_print.h"
#include "core/hand_back.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "platform/ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace listing {

// The widgets of one filter. Those its kind does not need stay null, and the accessors and
// criteria rely on that to tell the kinds apart. Qt parents own the widgets; the record itself is
// deleted by the form.
struct ListForm::Boxes {
    const Filter* filter = nullptr;
    QLabel* caption = nullptr;
    // Null also when the filter shares the check box of the one it follows; checkBox resolves
    // that.
    QCheckBox* check = nullptr;
    QComboBox* list = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* pick = nullptr;
    QWidget* radioRow = nullptr;
    QList<QRadioButton*> radios;
    // A partner filter by code: the party picked last (counts while the box
    // shows its name).
    mutable List::Party picked;
};

namespace {

QPushButton* button(QWidget* parent, const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default otherwise, and Enter in an edit box would click
    // one of them.
    b->setAutoDefault(false);
    return b;
}

QDateEdit* dateBox(QWidget* parent, const char* name)
{
    // Both ends start at today, so an untouched period covers the current day.
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

}  // namespace

ListForm::ListForm(TgrobalsForm& g, const Spec& spec, QWidget* parent) : QDialog(parent), m_g(g), m_list(g, spec)
{
    setObjectName(spec.form);
    setWindowTitle(spec.withSoftwareName ? spec.caption + u'-' + TgrobalsForm::get_software_name() : spec.caption);
    m_layout = new QVBoxLayout(this);

    // The two pickers are made together or not at all: criteria tests the first and then reads
    // both.
    if (spec.dates) {
        DateTimePicker1 = dateBox(this, "DateTimePicker1");
        DateTimePicker2 = dateBox(this, "DateTimePicker2");
        auto* dates = new QHBoxLayout;
        dates->addWidget(new QLabel(spec.datesCaption, this));
        dates->addWidget(DateTimePicker1);
        dates->addWidget(new QLabel(QStringLiteral("到"), this));
        dates->addWidget(DateTimePicker2);
        dates->addStretch();
        m_layout->addLayout(dates);
    }
    m_filterGrid = new QGridLayout;
    for (const Filter& f : spec.filters)
        addFilter(f);
    auto* filters = new QHBoxLayout;
    filters->addLayout(m_filterGrid);
    filters->addStretch();
    m_layout->addLayout(filters);

    DBGrid1 = new Grid(spec.columns, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_layout->addWidget(DBGrid1, 1);
    // The place just under the grid. addBelowGrid inserts here and moves it on, so added widgets
    // keep their order and stay above the wait panel and the note.
    m_belowAt = m_layout->count();

    if (spec.waitPanel) {
        // A running bar and its text, hidden until a query runs.
        auto* panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("waitPanel"));
        panel->setFrameShape(QFrame::StyledPanel);
        auto* busy = new QProgressBar(panel);
        // An empty range makes the bar run without showing a share done.
        busy->setRange(0, 0);
        auto* row = new QHBoxLayout(panel);
        row->addWidget(busy);
        row->addWidget(new QLabel(QStringLiteral("正在统计，清稍候．．"), panel));
        panel->hide();
        waitPanel = panel;
        m_layout->addWidget(panel);
    }
    if (!spec.note.isEmpty())
        m_layout->addWidget(new QLabel(spec.note, this));

    tjLabel = new QLabel(this);
    tjLabel->setObjectName(QStringLiteral("tjLabel"));
    auto* status = new QHBoxLayout;
    status->addWidget(tjLabel, 1);
    if (spec.progressBar) {
        ProgressBar1 = new QProgressBar(this);
        ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
        // The query button sets 0 before the run and 7 after it, so 7 has to stay the maximum for
        // the bar to end full.
        ProgressBar1->setRange(0, 7);
        ProgressBar1->setValue(0);
        status->addWidget(ProgressBar1, 1);
    }
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    m_totalsRow = totals;
    for (const Total& t : spec.totals) {
        auto* box = new QLineEdit(this);
        // showResult and totalBox find the box again by this name, so it must be unique within the
        // window.
        box->setObjectName(t.objectName);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        addTotalBox(t.caption, box);
    }
    status->addLayout(totals);
    m_layout->addLayout(status);

    auto* buttons = new QHBoxLayout;
    findBitBtn = button(this, spec.findCaption, "findBitBtn");
    buttons->addWidget(findBitBtn);
    // A list without print columns has no print button, and printBitBtn is not set; the export
    // button below follows the same rule.
    if (!spec.print.columns.isEmpty()) {
        printBitBtn = button(this, QStringLiteral("打印"), "printBitBtn");
        buttons->addWidget(printBitBtn);
        connect(printBitBtn, &QPushButton::clicked, this, &ListForm::printBitBtnClick);
    }
    if (!spec.csv.columns.isEmpty()) {
        out_dataBitBtn = button(this, QStringLiteral("导出数据"), "out_dataBitBtn");
        buttons->addWidget(out_dataBitBtn);
        connect(out_dataBitBtn, &QPushButton::clicked, this, &ListForm::out_dataBitBtnClick);
    }
    buttons->addStretch();
    quitBitBtn = button(this, QStringLiteral("退出"), "quitBitBtn");
    buttons->addWidget(quitBitBtn);
    m_layout->addLayout(buttons);
    connect(findBitBtn, &QPushButton::clicked, this, &ListForm::findBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &ListForm::quitBitBtnClick);
    resize(spec.width, spec.height);
}

// The records are no QObjects, so Qt does not delete them with the window as it does the widgets.
ListForm::~ListForm() { qDeleteAll(m_boxes); }

void ListForm::addFilter(const Filter& f)
{
    auto* b = new Boxes;
    b->filter = &f;
    // A CheckBox filter that follows another gets a plain label here, because the followed
    // filter's check box governs both. OwnCheckBox gets its own box even when it follows one.
    if (f.gate == Filter::Gate::OwnCheckBox || (f.gate == Filter::Gate::CheckBox && f.follows.isEmpty())) {
        b->check = new QCheckBox(f.label, this);
        b->check->setObjectName(f.checkBoxName());
    } else {
        b->caption = new QLabel(f.label, this);
    }
    QWidget* box = nullptr;
    switch (f.box) {
    case Filter::Box::Radio: {
        b->radioRow = new QWidget(this);
        b->radioRow->setObjectName(f.boxName());
        auto* row = new QHBoxLayout(b->radioRow);
        row->setContentsMargins(0, 0, 0, 0);
        for (const QString& caption : f.items) {
            auto* r = new QRadioButton(caption, b->radioRow);
            // The list of radios is empty only for the first button, so exactly that one starts
            // checked.
            r->setChecked(b->radios.isEmpty());
            row->addWidget(r);
            b->radios << r;
        }
        box = b->radioRow;
        break;
    }
    case Filter::Box::Partner:
        b->pick = new QPushButton(QStringLiteral("选择"), this);
        b->pick->setObjectName(f.pickButtonName());
        b->pick->setAutoDefault(false);
        // The name is captured by value and the record looked up at the click.
        connect(b->pick, &QPushButton::clicked, this, [this, name = f.name] { pickClick(name); });
        // A partner filter is an edit box with a pick button beside it, so it goes on to build the
        // edit.
        [[fallthrough]];
    case Filter::Box::Edit:
        b->edit = new QLineEdit(this);
        b->edit->setObjectName(f.boxName());
        if (f.box == Filter::Box::Partner)
            b->edit->setToolTip(f.hint.isEmpty() ? QStringLiteral("可以按关键字查找") : f.hint);
        if (f.box == Filter::Box::Partner && f.typing == Filter::Typing::PickerOnly)
            b->edit->setReadOnly(true);
        else if (!f.hint.isEmpty())
            b->edit->setToolTip(f.hint);
        box = b->edit;
        break;
    case Filter::Box::List:
        b->list = new QComboBox(this);
        b->list->setObjectName(f.boxName());
        b->list->setEditable(f.typed);
        // Without this, Enter in the editable box would add the typed text to the items.
        if (f.typed)
            b->list->setInsertPolicy(QComboBox::NoInsert);
        b->list->setMinimumContentsLength(10);
        if (!f.hint.isEmpty())
            b->list->setToolTip(f.hint);
        // Only fixed items are filled in here; the others come from the database in activate or
        // filterListEnter. An initial text that is empty or not among the items gives -1, which
        // leaves nothing chosen.
        if (f.source == Filter::Source::Fixed) {
            if (f.blank)
                b->list->addItem(QString());
            b->list->addItems(f.items);
            b->list->setCurrentIndex(f.initial.isEmpty() ? -1 : b->list->findText(f.initial));
        }
        b->list->installEventFilter(this);
        box = b->list;
        break;
    }
    // Three filters a row (as the list says): caption or check box, box, button.
    const int i = int(m_boxes.size());
    const int perRow = qMax(1, spec().filtersPerRow);
    // Each filter takes three grid columns. With three a row, the filter at index 4 goes to row 1,
    // column 3, its box to column 4 and its button to column 5. The qMax above keeps a count of 0
    // from dividing by zero.
    const int row = i / perRow, column = i % perRow * 3;
    m_filterGrid->addWidget(b->check ? static_cast<QWidget*>(b->check) : b->caption, row, column);
    m_filterGrid->addWidget(box, row, column + 1);
    if (b->pick)
        m_filterGrid->addWidget(b->pick, row, column + 2);
    // Added before the look-up below, which sees only the filters made so far: a staff filter must
    // come after its department in the spec to follow its changes.
    m_boxes << b;

    // The staff of a department follow the department chosen.
    if (f.source == Filter::Source::Staff && !f.follows.isEmpty())
        if (const Boxes* d = boxes(f.follows); d && d->list)
            connect(d->list, &QComboBox::currentTextChanged, this, [this, name = f.name] { filterListEnter(name); });
}

const ListForm::Boxes* ListForm::boxes(const QString& filter) const
{
    for (const Boxes* b : m_boxes)
        if (b->filter->name == filter)
            return b;
    return nullptr;
}

QComboBox* ListForm::listBox(const QString& filter) const
{
    const Boxes* b = boxes(filter);
    return b ? b->list : nullptr;
}

QLineEdit* ListForm::editBox(const QString& filter) const
{
    const Boxes* b = boxes(filter);
    return b ? b->edit : nullptr;
}

QCheckBox* ListForm::checkBox(const QString& filter) const
{
    const Boxes* b = boxes(filter);
    // Goes one step to the followed filter and no further, matching the case in which addFilter
    // made a label in place of a check box.
    if (b && !b->check && !b->filter->follows.isEmpty())
        b = boxes(b->filter->follows);
    return b ? b->check : nullptr;
}

QPushButton* ListForm::pickButton(const QString& filter) const
{
    const Boxes* b = boxes(filter);
    return b ? b->pick : nullptr;
}

QList<QRadioButton*> ListForm::radioButtons(const QString& filter) const
{
    const Boxes* b = boxes(filter);
    return b ? b->radios : QList<QRadioButton*>();
}

QLineEdit* ListForm::totalBox(const QString& column) const
{
    for (const Total& t : spec().totals)
        if (t.column == column)
            return findChild<QLineEdit*>(t.objectName);
    return nullptr;
}

Criteria ListForm::criteria() const
{
    Criteria c;
    // Without pickers the dates stay as Criteria sets them up.
    if (DateTimePicker1) {
        c.from = DateTimePicker1->date();
        c.to = DateTimePicker2->date();
    }
    for (const Boxes* b : m_boxes) {
        const Filter& f = *b->filter;
        QString text;
        // The value at the checked button's position counts, or its caption when the filter has no
        // values. value() gives an empty text past the end of a shorter list.
        if (!b->radios.isEmpty()) {
            for (int i = 0; i < b->radios.size(); ++i)
                if (b->radios.at(i)->isChecked())
                    text = f.values.isEmpty() ? f.items.value(i) : f.values.value(i);
        } else {
            text = b->list ? b->list->currentText() : b->edit ? b->edit->text() : QString();
        }
        // An ungated filter always counts as ticked; a gated one whose check box cannot be found
        // counts as not ticked.
        bool ticked = true;
        if (f.gate != Filter::Gate::Always) {
            const QCheckBox* check = checkBox(f.name);
            ticked = check && check->isChecked();
        }
        c.set(f.name, text, ticked);
        // The code of a picked party holds only while the box still shows that name. After typing
        // another name the stale code is left out and the text alone counts.
        if (f.byCode && !b->picked.code.isEmpty() && b->picked.name == text)
            c.values[f.name].code = b->picked.code;
    }
    return c;
}

void ListForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window, and must not open the list again.
    if (!event->spontaneous() && !m_activated)
        activate();
}

void ListForm::activate()
{
    const msg::Action action;
    // Set before the work, so a further show event during it, or after a failed opening, does not
    // start it a second time.
    m_activated = true;
    if (!m_list.open())
        msg::tellFailure(msg::dbError());
    // A drop-down over the database holds its items from the opening,
    // nothing chosen, so that the box the window opens on offers them too
    // (a staff list waits for its department).
    for (const Boxes* b : m_boxes) {
        const Filter& f = *b->filter;
        if (!b->list || f.source == Filter::Source::Fixed || f.source == Filter::Source::Staff)
            continue;
        QStringList items;
        // The first failure ends the filling, so the operator gets one message and not one for
        // each remaining drop-down.
        if (!choices(f, {}, &items))
            return;
        b->list->addItems(items);
        b->list->setCurrentIndex(f.initial.isEmpty() ? -1 : b->list->findText(f.initial));
    }
}

// The event is passed on to the base class after the refill, so the drop-down still gets it.
bool ListForm::eventFilter(QObject* watched, QEvent* event)
{
    // A drop-down is refilled on the operator's entry only: the focus coming
    // back from its popup or a message box leaves the item chosen.
    if (plat::isUserEntry(event))
        for (const Boxes* b : m_boxes)
            if (b->list && watched == b->list && b->filter->source != Filter::Source::Fixed)
                filterListEnter(b->filter->name);
    return QDialog::eventFilter(watched, event);
}

// Reports a failure itself, so callers only have to stop. With blank set, an empty choice goes in
// front: A, B becomes empty, A, B.
bool ListForm::choices(const Filter& f, const QString& department, QStringList* items)
{
    if (!m_list.choices(f, department, items)) {
        msg::tellFailure(msg::dbError());
        return false;
    }
    if (f.blank)
        items->prepend(QString());
    return true;
}

void ListForm::filterListEnter(const QString& filter)
{
    const msg::Action action;
    const Boxes* b = boxes(filter);
    if (!b || !b->list)
        return;
    const Filter& f = *b->filter;
    QString department;
    if (f.source == Filter::Source::Staff) {
        // Without a department the list stays as it is.
        const Boxes* d = boxes(f.follows);
        department = d && d->list ? d->list->currentText() : QString();
        if (department.isEmpty()) {
            // The exception is a drop-down that takes no typing and offers a blank: it is refilled
            // with no items, so it no longer offers the staff of an earlier department.
            if (!b->list->isEditable() && f.blank)
                plat::refillDropDown(b->list, {});
            return;
        }
    }
    // The refill happens only after a successful read; on failure the old items stay.
    QStringList items;
    if (choices(f, department, &items))
        plat::refillDropDown(b->list, items);
}

void ListForm::pickClick(const QString& filter)
{
    const msg::Action action;
    // Only Unavailable needs a word here: pickParty has already told a failure, and a cancelled
    // pick needs none.
    if (pickParty(filter, {}) == Picked::Unavailable)
        if (const Boxes* b = boxes(filter))
            menu::notAvailable(b->filter->picker);
}

// Clears the hand-back, shows the picker, then reads what was handed back, in that order, since a
// cancelled picker is recognised by finding nothing there. The edit box changes only on Chosen.
ListForm::Picked ListForm::pickParty(const QString& filter, const QVariantMap& args)
{
    const Boxes* b = boxes(filter);
    if (!b || !b->edit)
        return Picked::Unavailable;
    const Filter& f = *b->filter;
    // A cancelled picker hands nothing back and changes nothing.
    picker::clearHandBack();
    if (!plat::forms().showModal(f.picker, args))
        return Picked::Unavailable;
    List::Party party;
    QString error;
    if (!m_list.pickedPartner(f, &party, &error)) {
        msg::tellFailure(msg::failed(msg::dbError(), error));
        return Picked::Failed;
    }
    // A party lacking either its code or its name counts as no choice.
    if (party.code.isEmpty() || party.name.isEmpty())
        return Picked::Cancelled;
    b->edit->setText(party.name);
    // By code: the party counts by its code while the box shows its name.
    if (f.byCode)
        b->picked = party;
    // From the first pick on, the operator can change this box only through the picker.
    if (f.typing == Filter::Typing::UntilPicked)
        b->edit->setReadOnly(true);
    return Picked::Chosen;
}

void ListForm::findBitBtnClick()
{
    // The lines a window shows under its list (resultShown) are part of it.
    const msg::Action action;
    const Spec& s = spec();
    if (ProgressBar1)
        ProgressBar1->setValue(0);
    if (!s.runningStatus.isEmpty())
        tjLabel->setText(s.runningStatus);
    if (waitPanel) {
        // Painted before the query holds the window up.
        waitPanel->show();
        // Lets the panel paint while clicks and keys wait, so a second press of the button cannot
        // start a query inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const Outcome o = m_list.run(criteria());
    // Hidden before the outcome is handled, so no message box appears with the panel still running
    // behind it.
    if (waitPanel)
        waitPanel->hide();
    if (ProgressBar1)
        ProgressBar1->setValue(7);
    switch (o.state) {
    // The only outcome that does not call showResult itself, so the grid and totals are not
    // refreshed unless the query is run again for a picked party.
    case Outcome::Refused:
        tjLabel->clear();
        if (!o.choose.isEmpty() && !m_askingAgain) {
            // The typed name names several parties whose names differ from
            // it only in letter case: the operator says which, and the query
            // runs for that one.  Without a picker to ask, the message.
            const Boxes* b = boxes(o.choose);
            const QString typed = b && b->edit ? b->edit->text() : QString();
            // The picker starts from the typed name. If it answers Chosen, the box holds the
            // picked party's name and the query is run again from the top.
            switch (pickParty(o.choose, pick::only(QStringLiteral("unitname"), typed))) {
            case Picked::Chosen:
                // Guards the nested call: if the second run is refused too, it shows the message
                // instead of opening the picker once more.
                m_askingAgain = true;
                findBitBtnClick();
                m_askingAgain = false;
                return;
            case Picked::Cancelled:
            case Picked::Failed:
                // Nothing more to say: the operator gave up, or pickParty has already shown the
                // failure.
                return;
            case Picked::Unavailable:
                break;
            }
        }
        plat::messageBox(o.message);
        return;
    case Outcome::Blocked:
        // The result is shown before the message box, which would otherwise stand over the old
        // rows until closed. The failure case keeps the same order.
        showResult();
        tjLabel->setText(o.message);
        plat::messageBox(o.message);
        return;
    case Outcome::Failed:
        showResult();
        tjLabel->clear();
        msg::tellFailure(msg::failed(s.failedLead.isEmpty() ? msg::dbError() : s.failedLead, o.error));
        return;
    case Outcome::Done:
        break;
    }
    showResult();
    tjLabel->setText(s.doneStatus);
    for (const QString& note : o.notes)
        plat::messageBox(note);
    // At most one of these two boxes appears. An empty result with a nothingFound text replaces
    // the done message, though the status line still shows doneStatus.
    if (m_list.result().rows.isEmpty() && !s.nothingFound.isEmpty())
        plat::messageBox(s.nothingFound);
    else if (s.doneBox && !s.doneStatus.isEmpty())
        plat::messageBox(s.doneStatus);
}

void ListForm::showResult()
{
    // The grid keeps this pointer to the list's own rows. Handing it over again, even at the same
    // address, resets the model so that it counts the rows and finds the columns anew.
    DBGrid1->setRows(&m_list.result().rows);
    for (int i = 0; i < spec().totals.size(); ++i)
        if (QLineEdit* box = findChild<QLineEdit*>(spec().totals.at(i).objectName))
            box->setText(m_list.result().ran ? m_list.totalText(i) : QString());
    // Sent last, so a listener finds the grid and the totals already up to date.
    emit resultShown();
}

void ListForm::printBitBtnClick()
{
    const msg::Action action;
    print(m_list);
}

void ListForm::out_dataBitBtnClick()
{
    // Without rows the button does nothing, not even asking for a file.
    if (!m_list.result().ran || m_list.result().rows.isEmpty())
        return;
    const QString path = plat::askCsvSaveFile(QStringLiteral("导出数据"));
    if (path.isEmpty())
        return;
    msg::tellExport(m_list.exportCsv(path));
}

void ListForm::quitBitBtnClick() { reject(); }

// Each call moves the position on, so the next widget lands below this one.
void ListForm::addBelowGrid(QWidget* w, int stretch) { m_layout->insertWidget(m_belowAt++, w, stretch); }

// showResult fills only the totals named in the spec; a box added from outside has to be filled by
// its owner, for instance on resultShown.
void ListForm::addTotalBox(const QString& caption, QLineEdit* box)
{
    // The cast holds because the constructor stores a QHBoxLayout there.
    auto* row = static_cast<QHBoxLayout*>(m_totalsRow);
    row->addWidget(new QLabel(caption, this));
    row->addWidget(box);
}

// ---- the registry -------------------------------------------------------------------------

void registerList(TgrobalsForm& g, const Spec& spec, Extension extension)
{
    // g and spec are captured by reference and must live as long as the registration. Each opening
    // builds a fresh form, freed when the modal call returns, so nothing typed carries over to the
    // next.
    plat::forms().add(spec.form, [&g, &spec, extension](const QVariantMap&) {
        auto form = std::make_unique<ListForm>(g, spec);
        // Runs before the form is shown, so added widgets are in place when activate fills the
        // lists.
        if (extension)
            extension(*form);
        return plat::showModal(form.get());
    });
    if (spec.print.form.isEmpty())
        return;
    // Prints without a window: the arguments take the place of the controls, date1 and date2 for
    // the period and each filter under its own name.
    plat::forms().add(spec.print.form, [&g, &spec](const QVariantMap& args) {
        List list(g, spec);
        Criteria c;
        c.from = args.value(QStringLiteral("date1")).toDate();
        c.to = args.value(QStringLiteral("date2")).toDate();
        for (const Filter& f : spec.filters)
            if (args.contains(f.name))
                c.set(f.name, args.value(f.name).toString());
        const Outcome o = list.run(c);
        if (o.state == Outcome::Refused || o.state == Outcome::Blocked) {
            plat::messageBox(o.message);
            return 0;
        }
        if (o.state == Outcome::Failed) {
            msg::tellFailure(msg::failed(msg::dbError(), o.error));
            return 0;
        }
        // The result is 1 only when the preview was shown; refusals, failures and an empty list
        // without printEmpty give 0 after their message.
        return print(list) ? 1 : 0;
    });
}

}  // namespace listing
