// netpanel: started by the lobby instead of GTA2. Ends any running GTA2, starts GTA2's network
// window, takes it over (layout, banner, create button) and watches it, swapping Power maps' files
// in and out, until the window goes away; then GTA2's own files are put back and the add-on ends.
#include "banner.h"
#include "command_line.h"
#include "control_layout.h"
#include "gta2_process.h"
#include "map_addon.h"
#include "map_watch.h"
#include "netpanel_settings.h"
#include "network_window_finder.h"
#include "wine_check.h"

#include <windows.h>

#include <commctrl.h>

namespace {

constexpr const wchar_t *kFormClass = L"NetpanelForm";
constexpr UINT_PTR kWatchTimer = 1;
constexpr UINT kWatchMs = 100;
constexpr UINT_PTR kRepaintTimer = 2;
constexpr UINT kRepaintMs = 1000;
constexpr int kCreateButton = 1002;
constexpr UINT kClickAnswerMs = 5000;

// The running add-on: everything the form's timers work on.
struct NetPanel {
    NetpanelSettings settings;
    CommandLine commandLine;
    Gta2Process gta2;
    HWND networkWindow = nullptr;
    HWND form = nullptr;
    Banner *banner = nullptr;
    MapAddon *addon = nullptr;
    MapWatch *watch = nullptr;
};

NetPanel *g_panel = nullptr;

void stopTimers(HWND form)
{
    KillTimer(form, kWatchTimer);
    KillTimer(form, kRepaintTimer);
}

void finish(HWND form)
{
    stopTimers(form);
    PostQuitMessage(0);
}

void showBlocked(const NetPanel &panel)
{
    const std::wstring text = L"sorry.. please contact me to " + panel.settings.contact + L" to fix this. ";
    MessageBoxW(nullptr, text.c_str(), L"GTA2MP", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
}

void watchTick(NetPanel &panel)
{
    if (!IsWindow(panel.networkWindow)) {
        panel.addon->restore();
        finish(panel.form);
        return;
    }
    panel.banner->follow();
    if (panel.watch->tick(panel.networkWindow) == MapAddon::Result::Blocked) {
        // Backups stay in place and GTA2 keeps running. The box first: a quit message would close it.
        stopTimers(panel.form);
        showBlocked(panel);
        PostQuitMessage(0);
    }
}

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && g_panel) {
        if (wParam == kWatchTimer)
            watchTick(*g_panel);
        else if (wParam == kRepaintTimer)
            g_panel->banner->repaint();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The form only carries the timers; it sits off the screen and never shows.
HWND createForm(HINSTANCE instance)
{
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = &formProc;
    form.hInstance = instance;
    form.lpszClassName = kFormClass;
    RegisterClassExW(&form);
    return CreateWindowExW(WS_EX_TOOLWINDOW, kFormClass, L"GTA2LB MP MODULE", WS_POPUP, -100000, 0, 807, 70,
                           nullptr, nullptr, instance, nullptr);
}

void handleCreateButton(HWND networkWindow, CommandLine::Button button)
{
    HWND create = GetDlgItem(networkWindow, kCreateButton);
    if (!create)
        return;
    if (button == CommandLine::Button::Press) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(create, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kClickAnswerMs, &answer);
    } else if (button == CommandLine::Button::Disable) {
        EnableWindow(create, FALSE);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    NetPanel panel;
    panel.settings = NetpanelSettings::load();
    panel.commandLine = CommandLine::parse(GetCommandLineW());
    Gta2Process::killAll();

    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    panel.form = createForm(instance);
    Banner banner(instance);
    banner.setText(Banner::kLinkLabel1, panel.settings.link1);
    banner.setText(Banner::kLinkLabel2, panel.settings.link2);
    banner.onClose([&panel] { panel.gta2.terminate(); });

    const DWORD startTick = GetTickCount();
    if (panel.gta2.start(panel.commandLine.gta2Folder))
        panel.networkWindow = NetworkWindowFinder::find(panel.gta2.processId(), panel.gta2.threadId(), startTick);
    banner.setText(Banner::kCommentLabel, panel.commandLine.comment);
    if (!panel.networkWindow)
        return 0; // nothing touched; a GTA2 that did start keeps running

    banner.attach(panel.networkWindow, WineCheck::running());
    ControlLayout::apply(panel.networkWindow, panel.gta2.processId());
    handleCreateButton(panel.networkWindow, panel.commandLine.button);

    const std::wstring data = panel.commandLine.gta2Folder + L"data\\";
    MapAddon addon(data, panel.settings);
    MapWatch watch(data, banner, addon);
    panel.banner = &banner;
    panel.addon = &addon;
    panel.watch = &watch;
    g_panel = &panel;
    SetTimer(panel.form, kWatchTimer, kWatchMs, nullptr);
    SetTimer(panel.form, kRepaintTimer, kRepaintMs, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    g_panel = nullptr;
    return 0;
}
