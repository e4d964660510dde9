// The numbers of the window vocabulary the program is written in: dialog result and control
// ids, window messages, notification codes, message-box flags and the frame's command ids.
#pragma once

#include <cstdint>

#include "platform/dc.h"

namespace fw {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// Dialog results and the standard control ids.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDHELP = 9;

// Window messages the layer itself understands.
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_COMMAND = 0x0111;
constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_MDIACTIVATE = 0x0222;
constexpr std::uint32_t WM_MDIRESTORE = 0x0223;
constexpr std::uint32_t WM_USER = 0x0400;

// WM_SIZE size types.
constexpr int SIZE_RESTORED = 0;
constexpr int SIZE_MINIMIZED = 1;
constexpr int SIZE_MAXIMIZED = 2;

// Show commands of ShowWindow.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// WM_SYSCOMMAND codes.
constexpr int SC_MINIMIZE = 0xF020;
constexpr int SC_MAXIMIZE = 0xF030;
constexpr int SC_CLOSE = 0xF060;
constexpr int SC_RESTORE = 0xF120;

// Notification codes carried with WM_COMMAND from controls.
constexpr int BN_CLICKED = 0;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int LBN_SELCANCEL = 3;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_DBLCLK = 2;
constexpr int CBN_EDITCHANGE = 5;
constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_CHANGE = 0x0300;

// Check states of check boxes and radio buttons.
constexpr int BF_UNCHECKED = 0;
constexpr int BF_CHECKED = 1;

// Message-box flags: buttons, icons and modality.
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_RETRYCANCEL = 0x0005;
constexpr unsigned MB_ICONSTOP = 0x0010;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
constexpr unsigned MB_ICONINFORMATION = 0x0040;
constexpr unsigned MB_TASKMODAL = 0x2000;
constexpr unsigned MB_BUTTONMASK = 0x000F;
constexpr unsigned MB_ICONMASK = 0x00F0;

// Help commands.
constexpr int HELP_CONTEXT = 1;
constexpr int HELP_QUIT = 2;
constexpr int HELP_CONTENTS = 3;
constexpr int HELP_HELPONHELP = 4;

// Mouse-key flags of mouse messages.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;

// Virtual key codes of key messages (letters and digits are their upper-case characters).
constexpr unsigned VK_BACK = 0x08;
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_PRIOR = 0x21;
constexpr unsigned VK_NEXT = 0x22;
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_INSERT = 0x2D;
constexpr unsigned VK_DELETE = 0x2E;
constexpr unsigned VK_F1 = 0x70;

// Cursors.
constexpr int IDC_ARROW = 0x7F00;
constexpr int IDC_WAIT = 0x7F02;
constexpr int IDC_SIZE = 0x7F80;

// Commands the frame and the MDI client answer themselves.
constexpr int CM_EXIT = 24310;
constexpr int CM_CASCADECHILDREN = 24361;
constexpr int CM_TILECHILDREN = 24362;
constexpr int CM_TILECHILDRENHORIZ = 24363;
constexpr int CM_ARRANGEICONS = 24364;
constexpr int CM_CLOSECHILDREN = 24365;

// Edit commands of multi-line edits.
constexpr int CM_EDITUNDO = 24321;
constexpr int CM_EDITCUT = 24322;
constexpr int CM_EDITCOPY = 24323;
constexpr int CM_EDITPASTE = 24324;
constexpr int CM_EDITDELETE = 24325;
constexpr int CM_EDITCLEAR = 24326;
// Search commands of multi-line edits over files.
constexpr int CM_EDITFIND = 24351;
constexpr int CM_EDITREPLACE = 24352;
constexpr int CM_EDITFINDNEXT = 24353;

// Start-failure codes of ProcessService::Start, in the numbering the program reports by.
constexpr int START_OK = 33;
constexpr int START_NO_MEMORY = 0;
constexpr int START_FILE_NOT_FOUND = 2;
constexpr int START_PATH_NOT_FOUND = 3;
constexpr int START_ACCESS_DENIED = 5;    // a file the user may not run
constexpr int START_NOT_EXECUTABLE = 11;  // a file or folder that is not a program

}  // namespace fw
