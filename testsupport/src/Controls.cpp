/*
 * Clicks a dialog's button by identifier; a missing button records a test failure and ends the
 * dialog with -1, so its exec returns.
 */
#include "testsupport/Controls.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

void ClickButton(QDialog& dialog, int id)
{
    auto* button = FindControl<QAbstractButton>(dialog, id);
    if (button == nullptr) {
        ADD_FAILURE() << "the dialog has no button id" << id;
        dialog.done(-1);
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace testsupport
