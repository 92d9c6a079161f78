#include "reports/ui/report_forms.h"

#include "listing/ui/listform.h"
#include "reports/period_stats.h"
#include "reports/ui/margin_forms.h"
#include "reports/ui/journal_forms.h"
#include "reports/ui/party_summary_forms.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The period boxes as the window opens: a day picker alone (the list's
// second date follows it, hidden), or the year and month boxes holding the
// current year and month; the returns choice's buttons named.
void periodBoxes(listing::ListForm& f)
{
    if (f.DateTimePicker1 && f.DateTimePicker2) {
        f.DateTimePicker2->hide();
        for (QLabel* l : f.findChildren<QLabel*>())
            if (l->text() == QStringLiteral("到"))
                l->hide();
        QObject::connect(f.DateTimePicker1, &QDateEdit::dateChanged, f.DateTimePicker2, &QDateEdit::setDate);
        f.DateTimePicker2->setDate(f.DateTimePicker1->date());
    }
    const QDate today = QDate::currentDate();
    if (QLineEdit* year = f.editBox(QStringLiteral("year")))
        year->setText(QString::number(today.year()));
    if (QComboBox* month = f.listBox(QStringLiteral("month")))
        month->setCurrentIndex(month->findText(QString::number(today.month())));
    const QList<QRadioButton*> returns = f.radioButtons(QStringLiteral("toxf"));
    if (returns.size() == 2) {
        returns[0]->setObjectName(QStringLiteral("toxf_yesButton"));
        returns[1]->setObjectName(QStringLiteral("toxf_noButton"));
    }
}

}  // namespace

void registerReportForms(TgrobalsForm& g)
{
    for (const listing::Spec* s : period_stats::all())
        listing::registerList(g, *s, periodBoxes);
    registerMarginForms(g);
    registerJournalForms(g);
    registerPartySummaryForms(g);
}
