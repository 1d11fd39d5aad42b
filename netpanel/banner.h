#pragma once

#include <windows.h>

#include <functional>
#include <string>

// The 64-pixel banner over the top of GTA2's network window: a picture, the state label ("Creating",
// later "HOSTING - ..."), an indicator picture, the selected map, the game comment, two link labels and
// a close button, all painted with GDI. On Windows it becomes a child of the network window; under
// Wine, which never draws a window re-parented across processes, it is a borderless popup owned by
// the network window and follows it.
class Banner {
public:
    enum Item { kCommentLabel = 101, kMapLabel, kStateLabel, kLinkLabel1, kLinkLabel2, kPowerIndicator = 202, kPlainIndicator, kClose = 301 };
    static constexpr int kLeft = 2, kTop = 3, kWidth = 802, kHeight = 64;

    explicit Banner(HINSTANCE instance);
    ~Banner();
    Banner(const Banner &) = delete;
    Banner &operator=(const Banner &) = delete;

    void setText(Item item, const std::wstring &text);
    void showIndicator(bool power); // Image2 for a Power map, Image3 otherwise
    void onClose(std::function<void()> handler) { m_onClose = std::move(handler); }

    void attach(HWND networkWindow, bool asPopup);
    void follow(); // keeps the popup over the network window; nothing to do for a child
    void repaint();

private:
    static LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK itemProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void createItems();
    HWND createItem(Item id, int left, int top, int width, int height, const wchar_t *text);
    void fitToText(HWND item);
    void paintPicture(HDC dc) const;
    void paintItem(HWND item, HDC dc) const;
    HFONT fontOf(int id) const;
    COLORREF colourOf(int id) const;
    void clicked(int id);

    HINSTANCE m_instance;
    HWND m_panel = nullptr;
    HWND m_owner = nullptr;
    bool m_popup = false;
    HFONT m_bold = nullptr;
    HFONT m_link = nullptr;
    HFONT m_close = nullptr;
    HFONT m_title = nullptr;
    std::function<void()> m_onClose;
};
