#include <QtTest>

class Test_exchangeformat : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Test_exchangeformat)
#include "tst_exchangeformat.moc"
