#include <QtTest>
class TestStockReports : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestStockReports)
#include "tst_stock_reports.moc"
