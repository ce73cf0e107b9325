#include "DeviceDialogPlacement.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DpiScaling.h"
#include "walletui/Edition.h"
#include "walletui/PasswordChange.h"
#include "walletui/StringTable.h"
#include "walletui/WalletText.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace {

constexpr char16_t kPleaseWait[] = u"Please wait a few moments.";
constexpr int kDesktopWidth = 320;
constexpr int kDeviceWidth = 240;

// The caption strings of the two passes in each edition.
struct PassCaptions
{
    int decrypt;
    int encrypt;
};

constexpr PassCaptions kDeviceCaptions{174, 173};
constexpr PassCaptions kDesktopCaptions{137, 136};

const PassCaptions& EditionCaptions()
{
    return IsDeviceEdition() ? kDeviceCaptions : kDesktopCaptions;
}

// What a pass shows while it runs. Called on the worker thread; the widgets change on their
// own thread, reached through the pass's channel. Reports are gathered and shown at most once
// a frame of the screen, and at the end: the latest name and every step. Showing each object
// would cost the pass more than the objects themselves, and no eye could follow it.
class PassProgress
{
public:
    PassProgress(const platform::TaskChannel& channel, QLabel& name, QProgressBar& bar,
                 bool elideName)
        : m_channel(channel), m_state(std::make_shared<State>(name, bar, elideName))
    {
    }

    void SetRange(int total) const
    {
        m_channel.post([bar = m_state->bar, total] { bar->setRange(0, total); });
    }

    void ShowName(const char16_t* name) const
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->name = FromText(name);
        m_state->hasName = true;
        PostUpdate();
    }

    void Step() const
    {
        const std::lock_guard lock(m_state->mutex);
        ++m_state->steps;
        PostUpdate();
    }

    // Shows at once what was reported and not shown yet; the pass ends with it.
    void Flush() const
    {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->hasName || m_state->steps != 0) {
            m_channel.post([state = m_state] { Show(*state); });
        }
    }

private:
    // What the eye takes in: one frame at sixty per second.
    static constexpr std::chrono::milliseconds kShowInterval{16};

    struct State
    {
        State(QLabel& nameLabel, QProgressBar& progressBar, bool elide)
            : label(&nameLabel), bar(&progressBar), elideName(elide)
        {
        }

        QLabel* label;
        QProgressBar* bar;
        bool elideName;
        std::mutex mutex;
        // What was reported and not shown yet.
        QString name;
        bool hasName = false;
        int steps = 0;
        bool updatePosted = false;
        // The first report is shown at once.
        std::chrono::steady_clock::time_point lastShown;
    };

    // Called with the mutex held. What is reported until the update is shown goes with it.
    void PostUpdate() const
    {
        if (m_state->updatePosted) {
            return;
        }
        m_state->updatePosted = true;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
            m_state->lastShown + kShowInterval - std::chrono::steady_clock::now());
        m_channel.post([state = m_state, wait] {
            if (wait.count() <= 0) {
                Show(*state);
            } else {
                QTimer::singleShot(wait, state->label, [state] { Show(*state); });
            }
        });
    }

    static void Show(State& state)
    {
        QString name;
        bool hasName = false;
        int steps = 0;
        {
            const std::lock_guard lock(state.mutex);
            name = std::exchange(state.name, QString());
            hasName = std::exchange(state.hasName, false);
            steps = std::exchange(state.steps, 0);
            state.updatePosted = false;
            state.lastShown = std::chrono::steady_clock::now();
        }
        if (hasName) {
            QLabel& label = *state.label;
            label.setText(state.elideName ? label.fontMetrics().elidedText(
                                                name, Qt::ElideRight, label.contentsRect().width())
                                          : name);
        }
        if (steps != 0) {
            state.bar->setValue(state.bar->value() + steps);
        }
    }

    platform::TaskChannel m_channel;
    std::shared_ptr<State> m_state;
};

// Shows each object's name, processes it and steps the bar; stops at the first failure.
template <typename ObjectAt, typename Process>
bool ProcessEach(int count, ObjectAt objectAt, Process process, const PassProgress& progress)
{
    for (int index = 0; index < count; ++index) {
        auto* object = objectAt(index);
        progress.ShowName(object->GetName());
        if (process(object) != 1) {
            return false;
        }
        progress.Step();
    }
    return true;
}

// Fills the lists with every category and the header of every card. A list shorter than its
// table (a read that stopped early) is a failure: an object left out would stay encrypted
// under the old password.
bool LoadAllHeaders(CDataLayer& layer, CCategoryList& categories, CCardList& cards)
{
    return layer.Load(&categories, 0) == 1 && layer.Load(&cards, 1, 0) == 1 &&
           categories.GetCount() == layer.CountRows("Category") &&
           cards.GetCount() == layer.CountRows("Card");
}

// One pass over every category, then every card. The decrypt pass first loads the lists,
// then each object completely; the encrypt pass saves each. True when every object was
// processed.
bool RunPass(CDataLayer& layer, CDlgPasswordChangeStatus::Mode mode, CCategoryList& categories,
             CCardList& cards, const PassProgress& progress)
{
    const bool decrypt = mode == CDlgPasswordChangeStatus::DecryptPass;
    // The decrypt pass reads one state of the wallet, the file locked once for all its loads.
    std::optional<CReadSnapshot> snapshot;
    if (decrypt) {
        snapshot.emplace(layer);
    }
    if (decrypt && !LoadAllHeaders(layer, categories, cards)) {
        return false;
    }
    progress.SetRange(categories.GetCount() + cards.GetCount());
    return ProcessEach(
               categories.GetCount(), [&](int index) { return categories.GetCategory(index); },
               [&](CCategory* category) {
                   return decrypt ? layer.Load(category) : layer.Save(category);
               },
               progress) &&
           ProcessEach(
               cards.GetCount(), [&](int index) { return cards.GetCard(index); },
               [&](CCard* card) { return decrypt ? layer.Load(card, 0) : layer.Save(card); },
               progress);
}

QLabel* MakeLabel(int id, const QString& text, QWidget* dialog)
{
    auto* label = new QLabel(text, dialog);
    if (id != 0) {
        SetControlId(label, id);
    }
    label->setWordWrap(false);
    return label;
}

} // namespace

CDlgPasswordChangeStatus::CDlgPasswordChangeStatus(CDataLayer& layer, QWidget* parent)
    : QDialog(parent), m_layer(layer), m_categories(std::make_unique<CCategoryList>()),
      m_cards(std::make_unique<CCardList>())
{
    setWindowTitle(QStringLiteral("Change Password"));
    // Only the end of the pass closes the dialog.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    m_caption = MakeLabel(DlgPasswordChangeStatusControl::Caption, QString(), this);
    m_name = MakeLabel(DlgPasswordChangeStatusControl::ObjectName(), QString(), this);
    m_progress = new QProgressBar(this);
    SetControlId(m_progress, DlgPasswordChangeStatusControl::Progress());
    m_progress->setTextVisible(false);
    if (IsDeviceEdition()) {
        BuildDevice();
    } else {
        BuildDesktop();
    }
}

CDlgPasswordChangeStatus::~CDlgPasswordChangeStatus() = default;

void CDlgPasswordChangeStatus::BuildDevice()
{
    m_caption->setFont(CurrentAppFonts().header);
    QLabel* pleaseWait = MakeLabel(0, FromText(kPleaseWait), this);
    // Placed once from the top; resizing stretches the named controls to the width.
    const int gap = DeviceLayoutGap();
    int top = gap;
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_caption, pleaseWait, m_name, m_progress}) {
        const int height = std::max(control->sizeHint().height(), control->fontMetrics().height());
        control->setGeometry(gap, top, control->sizeHint().width(), height);
        top += height + gap;
    }
    resize(ScaleX(kDeviceWidth), top);
    CoverOwnerWindow(*this);
}

void CDlgPasswordChangeStatus::BuildDesktop()
{
    m_caption->setFont(CurrentAppFonts().bold);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(MakeLabel(0, FromText(kPleaseWait), this));
    layout->addWidget(m_name);
    layout->addWidget(m_progress);
    // The name is cut with an ellipsis, so a long one must not widen the dialog.
    m_name->setMinimumWidth(1);
    setFixedWidth(kDesktopWidth);
}

int CDlgPasswordChangeStatus::exec()
{
    if (m_passRunning) {
        return Rejected;
    }
    StartPass();
    return QDialog::exec();
}

void CDlgPasswordChangeStatus::StartPass()
{
    const PassCaptions& captions = EditionCaptions();
    m_caption->setText(LoadResString(m_mode == DecryptPass ? captions.decrypt : captions.encrypt));
    m_name->clear();
    m_progress->setValue(0);
    if (m_mode == DecryptPass) {
        m_categories = std::make_unique<CCategoryList>();
        m_cards = std::make_unique<CCardList>();
    }
    m_passRunning = true;
    // Started from the modal loop, so that the end of the pass always finds the loop running.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const bool started = m_pass.start(
                *this,
                [this](const platform::TaskChannel& channel) {
                    const PassProgress progress(channel, *m_name, *m_progress, !IsDeviceEdition());
                    const bool completed =
                        RunPass(m_layer, m_mode, *m_categories, *m_cards, progress);
                    progress.Flush();
                    return completed;
                },
                [this](bool completed) { EndPass(completed); });
            // A pass that cannot start has failed: the change is undone as after any failure.
            if (!started) {
                EndPass(false);
            }
        },
        Qt::QueuedConnection);
}

void CDlgPasswordChangeStatus::EndPass(bool completed)
{
    m_passRunning = false;
    done(completed ? Accepted : Rejected);
}

void CDlgPasswordChangeStatus::reject()
{
    if (!m_passRunning) {
        QDialog::reject();
    }
}

void CDlgPasswordChangeStatus::closeEvent(QCloseEvent* event)
{
    if (m_passRunning) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CDlgPasswordChangeStatus::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (IsDeviceEdition()) {
        StretchControlsToWidth(*this, {DlgPasswordChangeStatusControl::DeviceProgress,
                                       DlgPasswordChangeStatusControl::DeviceObjectName,
                                       DlgPasswordChangeStatusControl::Caption});
    }
}
