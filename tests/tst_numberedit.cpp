#include <QtTest>

class Test_numberedit : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Test_numberedit)
#include "tst_numberedit.moc"
