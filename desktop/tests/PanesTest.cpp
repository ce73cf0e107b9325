// The panes on their own, without a main window: each announces what the user did.

#include "CardsView.h"
#include "DlgTemplateLinks.h"
#include "DlgTemplatesCurrView.h"
#include "NavigatorPanes.h"
#include "brennic/Objects.h"
#include "support/DesktopTestFixtures.h"
#include "walletui/ControlIds.h"
#include "walletui/ItemCommandRules.h"

#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionHeader>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Builds each pane alone against a fixture wallet that holds one category with one card. Each test
// then drives the pane the way a user would, by mouse clicks, keys, control clicks or direct
// calls. A QSignalSpy attached before each action captures what the pane emits, so the test can
// check how often a signal fired and the id, list or flag it carried. A proxy style records the
// header captions a view paints, which lets one test check how a long category name is cut to fit.
class PanesTest : public DesktopProgramTest
{
protected:
    PanesTest()
    {
        // The category is created first because the card is filed under its id.
        m_personalId = m_wallet.AddCategory(QStringLiteral("Personal"));
        m_bankId = m_wallet.AddCard(QStringLiteral("Bank"), m_personalId);
    }

    int m_personalId = 0;
    int m_bankId = 0;
};

TEST_F(PanesTest, TheCardListAnnouncesTheCardClickedAndTheCardToEdit)
{
    CCardsView view;
    view.resize(400, 300);
    // The view is shown and sized so the list is laid out and visualItemRect gives real
    // coordinates for the clicks below.
    view.show();
    CCategory personal;
    personal.SetId(m_personalId);
    // Load must report exactly one row, since ShowCategory is given the loaded object rather than
    // an id.
    ASSERT_EQ(m_wallet.Layer().Load(&personal), 1);
    view.ShowCategory(&personal);
    QSignalSpy selected(&view, &CCardsView::cardSelected);
    QSignalSpy edit(&view, &CCardsView::editCardRequested);

    CCustomListCtrl& list = view.List();
    const int row = list.FindItem(CItemData::TypeCard, m_bankId);
    ASSERT_GE(row, 0);
    // This is the centre of the card's row in viewport coordinates, so the single click and the
    // double click land on the same item.
    const QPoint at = list.visualItemRect(list.item(row)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.takeFirst().value(0).toInt(), m_bankId);

    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(edit.count(), 1);
    EXPECT_EQ(edit.takeFirst().value(0).toInt(), m_bankId);
}

TEST_F(PanesTest, TheCardListAsksForItsCategoryAgainOnRefresh)
{
    CCardsView view;
    CCategory personal;
    personal.SetId(m_personalId);
    ASSERT_EQ(m_wallet.Layer().Load(&personal), 1);
    view.ShowCategory(&personal);
    QSignalSpy requested(&view, &CCardsView::categoryRequested);
    // Refresh is expected to emit categoryRequested once, carrying the id of the category shown
    // last.
    view.Refresh();
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.takeFirst().value(0).toInt(), m_personalId);
}

// Records the captions the header bands of a widget were drawn with.
class CaptionRecordingStyle : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_Header) {
            // Only header elements are recorded; the cast is valid because CE_Header is drawn with
            // a QStyleOptionHeader.
            captions.append(static_cast<const QStyleOptionHeader*>(option)->text);
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    mutable QStringList captions;
};

// The caption band shows a category's whole name where it fits, and otherwise as much as fits
// followed by "…", never a name cut off mid-letter at the band's end.
TEST_F(PanesTest, ALongCategoryNameInTheCaptionBandEndsInAnEllipsis)
{
    const QString longName = QStringLiteral(
        "Household accounts, insurance policies and the pension papers of the whole family");
    const int longId = m_wallet.AddCategory(longName);
    CaptionRecordingStyle style;
    CCardsView view;
    // The style is declared before the view so it is destroyed after it, since setStyle does not
    // hand over ownership.
    view.setStyle(&style);
    // At 260 pixels the long name cannot fit and must be elided, while Personal fits whole.
    view.resize(260, 200);
    view.show();
    for (const auto& [id, name] :
         {std::pair{m_personalId, QStringLiteral("Personal")}, std::pair{longId, longName}}) {
        SCOPED_TRACE(name.toStdString());
        CCategory category;
        category.SetId(id);
        ASSERT_EQ(m_wallet.Layer().Load(&category), 1);
        view.ShowCategory(&category);
        // Clearing and then grabbing renders a single paint, so the last recorded caption is the
        // band as drawn for this category.
        style.captions.clear();
        view.grab();
        ASSERT_FALSE(style.captions.isEmpty());
        const QString drawn = style.captions.constLast();
        if (name == longName) {
            EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
            // Dropping the trailing ellipsis must leave an exact prefix of the name.
            EXPECT_TRUE(longName.startsWith(drawn.chopped(1)));
            const int margin = style.pixelMetric(QStyle::PM_HeaderMargin);
            // The drawn text, ellipsis included, must fit the view width less the header margin on
            // each side.
            EXPECT_LE(view.fontMetrics().horizontalAdvance(drawn), view.width() - 2 * margin);
        } else {
            EXPECT_EQ(drawn, name);
        }
    }
}

TEST_F(PanesTest, TheCategoryTreeAnnouncesTheSelectedCategory)
{
    CDlgCategories pane;
    pane.resize(200, 300);
    pane.show();
    // Reload fills the tree from the wallet before the category's row is looked up.
    pane.Tree().Reload();
    QSignalSpy selected(&pane, &CDlgCategories::categorySelected);
    pane.Tree().setCurrentItem(pane.Tree().FindItem(CItemData::TypeCategory, m_personalId));
    // More than one emission is allowed here; only the last one has to name Personal.
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.constLast().value(0).toInt(), m_personalId);
}

TEST_F(PanesTest, EasyFindAnnouncesTheListAndTheTabKey)
{
    CDlgEasyFind pane;
    pane.resize(200, 100);
    pane.show();
    QSignalSpy list(&pane, &CDlgEasyFind::listSelected);
    QSignalSpy tab(&pane, &CDlgEasyFind::tabPressed);
    pane.Tree().SelectList(EasyFindList::FavoriteCards);
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.constLast().value(0).value<EasyFindList>(), EasyFindList::FavoriteCards);
    pane.Tree().setFocus();
    // Shift+Backtab on the tree must emit tabPressed once, with true as its argument.
    QTest::keyClick(&pane.Tree(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(tab.count(), 1);
    EXPECT_TRUE(tab.takeFirst().value(0).toBool());
}

TEST_F(PanesTest, TheTemplatesPanesAnnounceTheirChoices)
{
    CDlgTemplatesCurrView view;
    QSignalSpy iconSize(&view, &CDlgTemplatesCurrView::iconSizeChosen);
    // Clicking the small-icons radio button both emits iconSizeChosen(true) and writes the choice
    // to the settings.
    FindControl<QRadioButton>(&view, DlgTemplatesCurrViewControl::SmallIcons)->click();
    ASSERT_EQ(iconSize.count(), 1);
    EXPECT_TRUE(iconSize.takeFirst().value(0).toBool());
    EXPECT_TRUE(m_settings.TemplatesViewSmallIcons);

    CDlgTemplateLinks links;
    QSignalSpy task(&links, &CDlgTemplateLinks::taskRequested);
    for (const CDlgTemplateLinks::LinkId id :
         {CDlgTemplateLinks::LinkNewTemplate, CDlgTemplateLinks::LinkExportToFile}) {
        // Each link button emits taskRequested with its own LinkId, and takeFirst empties the spy
        // so the count is checked for each click.
        FindControl<QPushButton>(&links, id)->click();
        ASSERT_EQ(task.count(), 1);
        EXPECT_EQ(task.takeFirst().value(0).value<CDlgTemplateLinks::LinkId>(), id);
    }
}

} // namespace
