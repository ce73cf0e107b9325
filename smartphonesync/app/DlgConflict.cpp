/*
 * Builds two dialogs. The conflict dialog offers two radio choices, with replace-device checked by
 * default, and two groups giving each file's path and local modification time; accept records
 * which side wins. The about dialog shows the program icon, the product text and an OK button.
 */
#include "DlgConflict.h"

#include "CommandIds.h"
#include "ControlNames.h"
#include "SyncIcons.h"
#include "SyncPair.h"
#include "SyncStrings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int PathWidth = 360;

// A path label that shows a long path shortened in the middle, whole in its tooltip.
QLabel* PathLabel(const QString& path, int id, QWidget* parent)
{
    auto* label = new QLabel(parent);
    SetControlObjectName(*label, id);
    label->setText(label->fontMetrics().elidedText(path, Qt::ElideMiddle, PathWidth));
    label->setToolTip(path);
    // The minimum width keeps room for the elided text, so the dialog cannot shrink below it.
    label->setMinimumWidth(PathWidth);
    return label;
}

QGroupBox* FileGroup(const QString& title, const QString& path, int pathId, const QString& modified,
                     int modifiedId, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QFormLayout(group);
    layout->addRow(PathLabel(path, pathId, group));
    auto* time = new QLabel(modified, group);
    SetControlObjectName(*time, modifiedId);
    layout->addRow(LoadSyncText(SyncText::ConflictModified), time);
    return group;
}

QDialogButtonBox* OkCancel(QDialog* dialog)
{
    // Both buttons are named after the standard identifiers so tests can find them, and accepted
    // and rejected go straight to the dialog's accept and reject.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    SetControlObjectName(*buttons->button(QDialogButtonBox::Ok), DialogButtonId::Ok);
    SetControlObjectName(*buttons->button(QDialogButtonBox::Cancel), DialogButtonId::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

CDlgConflict::CDlgConflict(const ConflictQuestion& question, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(LoadSyncText(SyncText::ConflictTitle));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    // The warning icon comes from the current style, not the program's resources.
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(LoadSyncText(SyncText::ConflictIntroduction), this);
    text->setWordWrap(true);
    top->addWidget(text, 1);
    layout->addLayout(top);

    m_replaceDevice = new QRadioButton(LoadSyncText(SyncText::ConflictReplaceDevice), this);
    SetControlObjectName(*m_replaceDevice, DlgConflictControl::ReplaceDevice);
    // Replacing the device file is the default; if the user cancels, Choice() keeps its initial
    // value.
    m_replaceDevice->setChecked(true);
    // The second button is not kept: accept reads only the first, since radio buttons sharing a
    // parent are exclusive.
    auto* replaceDesktop = new QRadioButton(LoadSyncText(SyncText::ConflictReplaceDesktop), this);
    SetControlObjectName(*replaceDesktop, DlgConflictControl::ReplaceDesktop);
    layout->addWidget(m_replaceDevice);
    layout->addWidget(replaceDesktop);
    layout->addWidget(FileGroup(LoadSyncText(SyncText::ConflictDesktopGroup), question.desktopPath,
                                DlgConflictControl::DesktopPath,
                                FormatModified(question.desktopModified),
                                DlgConflictControl::DesktopModified, this));
    layout->addWidget(FileGroup(LoadSyncText(SyncText::ConflictDeviceGroup), question.devicePath,
                                DlgConflictControl::DevicePath,
                                FormatModified(question.deviceModified),
                                DlgConflictControl::DeviceModified, this));
    layout->addWidget(OkCancel(this));
}

QString CDlgConflict::FormatModified(const QDateTime& utc)
{
    // The UTC time is moved to the local zone, then written in the system locale's short date and
    // time format.
    return QLocale::system().toString(utc.toLocalTime(), QLocale::ShortFormat);
}

void CDlgConflict::accept()
{
    // Replacing the device file means the desktop copy is the changed one that wins, so that
    // choice maps to DesktopChanged; the other maps to DeviceChanged.
    m_choice = m_replaceDevice->isChecked() ? DesktopChanged : DeviceChanged;
    QDialog::accept();
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(LoadSyncText(SyncText::AboutTitle));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(LoadSyncIcon(IconId::Program).pixmap(32, 32));
    row->addWidget(icon);
    row->addWidget(new QLabel(LoadSyncText(SyncText::AboutProduct), this), 1);
    layout->addLayout(row);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The about box has only OK, which closes it through accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
