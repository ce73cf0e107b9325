/*
 * Builds the wizard's three HTML documents and the view that shows them. RichDocument wraps each
 * document's body in kDocumentStyle, and LoadRtfResource puts the result into a RichDocumentView.
 * The view's links do nothing until OpenLinksThroughShell sends clicks to the platform shell.
 */
#include "RichDocuments.h"

#include "platform/ShellOpen.h"

#include <QUrl>

namespace {

// arg fills only the %1 of this wrapper. The inserted body is not scanned again for markers.
const QString kDocumentStyle =
    QStringLiteral("<html><body style=\"font-family: Tahoma, sans-serif;\">%1</body></html>");

QString OverviewHtml()
{
    return QStringLiteral(
        "<p>Your wallet file is kept in step between Vessik on this computer and Vessik on "
        "your Windows Mobile device by the file synchronization of the device connection.</p>"
        "<p>The device connection synchronizes every file stored under a special folder of "
        "your documents folder on this computer, usually named <b>Pocket_PC My Documents</b>. "
        "The desktop and device editions of Vessik open the same wallet file, so while the "
        "wallet is stored under that folder, the device connection keeps both copies up to "
        "date whenever your device connects.</p>"
        "<p>This wizard moves your wallet file into that folder, or opens another wallet file "
        "that is already set up for synchronization.</p>");
}

QString PocketPcInstructionsHtml()
{
    return QStringLiteral(
        "<p>Partnerships are declared in the registry, which the registry editor "
        "<b>vessik-reg</b> in Vessik's program folder edits, as Vessik's README shows.</p>"
        "<ol>"
        "<li>Open a terminal on this computer.</li>"
        "<li>List the partnerships: <b>vessik-reg list \"HKCU\\Software\\Microsoft\\"
        "Windows CE Services\\Partners\"</b>; each key is one device.</li>"
        "<li>Switch file synchronization on for your device: set the value <b>Disabled</b> "
        "of its key <b>Services\\Synchronization\\Objects\\File</b> to <b>dword 0</b> "
        "with <b>vessik-reg set</b>.</li>"
        "<li>Press <b>Cancel</b> in this wizard, then start the wizard again from Vessik.</li>"
        "</ol>");
}

QString SmartphoneInstructionsHtml()
{
    const QString address = SmartphoneInformationAddress();
    // Both %1 markers take the same escaped address, once as the link target and once as its
    // visible text.
    return QStringLiteral(
               "<p>Smartphones do not synchronize files through the device connection. Vessik for "
               "Smartphone comes with a separate file sync utility that keeps your wallet file "
               "in step between this computer and your Smartphone.</p>"
               "<p>You will find it as <b>duvessa</b> in Vessik's program folder. Start it, "
               "then add your wallet file to the files it synchronizes.</p>"
               "<p>For more information, visit <a href=\"%1\">%1</a>.</p>")
        .arg(address.toHtmlEscaped());
}

} // namespace

QString SmartphoneInformationAddress()
{
    return QStringLiteral("https://www.delcora.example/vessik/smartphone-sync");
}

QString RichDocument(RichDocumentId id)
{
    switch (id) {
    case IDR_POCKETPC_INSTRUCTIONS:
        return kDocumentStyle.arg(PocketPcInstructionsHtml());
    case IDR_OVERVIEW:
        return kDocumentStyle.arg(OverviewHtml());
    case IDR_SMARTPHONE_INSTRUCTIONS:
        return kDocumentStyle.arg(SmartphoneInstructionsHtml());
    }
    // Reached only for a value outside the three listed ids, which gives an empty document.
    return {};
}

RichDocumentView::RichDocumentView(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    // With openLinks off, a click only emits anchorClicked and never loads the link into the view
    // itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::StyledPanel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // No link flags are set here, so links cannot be clicked until OpenLinksThroughShell adds
    // them.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void RichDocumentView::OpenLinksThroughShell()
{
    setTextInteractionFlags(textInteractionFlags() | Qt::LinksAccessibleByMouse |
                            Qt::LinksAccessibleByKeyboard);
    // Each call adds another connection, so if this is called twice on one view, every link opens
    // twice.
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        platform::ShellOpen::open(link.toString());
        // Moving the cursor to the start drops any selection or focus the click left on the link.
        QTextCursor cursor = textCursor();
        cursor.setPosition(0);
        setTextCursor(cursor);
    });
}

void LoadRtfResource(RichDocumentView& view, RichDocumentId id)
{
    view.setHtml(RichDocument(id));
}
