#pragma once

#include "app/mdiKvoContribuinte.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace kvo::test {

// A fresh database and the main window at 1366x768, as the user sees it;
// the window and every window it holds are gone after each test.
class PrincipalTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        principal = new mdiKvoContribuinte;
        principal->resize(1366, 768);
        principal->show();
    }
    void TearDown() override {
        delete principal.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }
    QPointer<mdiKvoContribuinte> principal;
};

}  // namespace kvo::test
