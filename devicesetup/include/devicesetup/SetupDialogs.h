#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScreen;

namespace devicesetup {

// Identifiers of the setup dialogs' controls; each control's objectName is "id<number>".
enum ControlId : int
{
    IdOk = 1,
    IdCancel = 2,
    IdAgreementText = 1001,
    IdInstalledText = 1005,
    IdVersion = 1009,
    IdHeader = 1048,
};

// The work area of the device the dialogs cover: the parent's window in its own coordinates
// (the installer's window is the device screen), else the available area of the host screen.
QRect DeviceWorkArea(const QWidget* parent);

// A full-screen setup dialog: it covers the device's work area and follows it when the
// device window is resized or the screen changes. The shell's Done command sits in a bar
// across the bottom of the screen and confirms the dialog as its OK button does, so a screen
// too short for the template's buttons can still be left. Controls sit at their template positions,
// given in dialog units of the 8-point dialog font at the device's pixels per inch. The
// header (1048) is drawn in the highlight colour on the window colour; the header and 1009
// use the bold dialog font.
class SetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SetupDialog(QWidget* parent);

    // The template rectangle in pixels.
    QRect TemplateRect(const QRect& dialogUnits) const;

protected:
    QLabel* AddLabel(int id, const QString& text, const QRect& dialogUnits,
                     Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    QLabel* AddHeader(const QString& text);
    QLabel* AddLogo(const QRect& dialogUnits, Qt::Alignment alignment);
    QPushButton* AddButton(int id, const QString& text, const QRect& dialogUnits);
    void AddRule();

    // The shell's Done command.
    QPushButton* DoneButton() const { return m_done; }

    // Lays the controls out for the current work area; the completion dialog keeps its
    // template positions.
    virtual void LayOut() {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CoverWorkArea();
    void PlaceDoneBar();
    // The dialog moved to another screen (a settings change on the device).
    void FollowScreen(QScreen* screen);
    void WatchScreen(QScreen* screen);

    QFont m_dialogFont;
    QFont m_headerFont;
    QPointer<QWidget> m_deviceWindow;
    QPointer<QScreen> m_watchedScreen;
    QPushButton* m_done = nullptr;
    int m_dpiX;
    int m_dpiY;
};

// The licence agreement: Accept License accepts; Decline License, Escape and closing the
// window reject.
class AgreementDialog final : public SetupDialog
{
    Q_OBJECT

public:
    explicit AgreementDialog(QWidget* parent);

protected:
    void LayOut() override;

private:
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_accept = nullptr;
    QPushButton* m_decline = nullptr;
};

// Shown after the installation; Close Window ends it.
class CompletionDialog final : public SetupDialog
{
    Q_OBJECT

public:
    explicit CompletionDialog(QWidget* parent);
};

} // namespace devicesetup
