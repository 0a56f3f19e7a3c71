#include <QtTest>

class Test_messagebox : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Test_messagebox)
#include "tst_messagebox.moc"
