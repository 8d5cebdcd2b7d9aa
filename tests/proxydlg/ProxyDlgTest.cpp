// The proxy settings dialog driven through its controls: the enabling rules, what it reads from the
// controls, the test link, OK with working and failing settings, leaving without storing, a store
// that cannot be written, Enter in an edit, and its look in both languages.
#include "ConnectionTestHosts.h"
#include "DialogDriver.h"
#include "FixtureServer.h"
#include "ProxyRecord.h"
#include "ScopedEnv.h"
#include "ScopedRegistry.h"
#include "ScriptedMessages.h"

#include "app/FennickApp.h"
#include "platform/base/WideString.h"
#include "platform/ui/UiTesting.h"
#include "proxydlg/ProxyDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace testsupport;
using platform::testing::ShownMessage;

namespace {

using Answers = std::array<std::string, 3>;

// One path for each of the three test hosts. With these the first host already satisfies the
// connection test, so the tests below expect only the first URL to have been asked for.
const Answers kWorking{"/bytes/5", "/bytes/5", "/bytes/5"};

// Compares field by field with checks that don't stop, so a failure shows each field that differs.
void expectRecord(const ProxySettings& actual, const ProxySettings& expected) {
    EXPECT_EQ(actual.m_bUseProxy, expected.m_bUseProxy);
    EXPECT_EQ(actual.m_strAddress, expected.m_strAddress);
    EXPECT_EQ(actual.m_bUseCredentials, expected.m_bUseCredentials);
    EXPECT_EQ(actual.m_strUserName, expected.m_strUserName);
    EXPECT_EQ(actual.m_strPassword, expected.m_strPassword);
}

// Callers use the returned pointer at once and don't keep it.
CWnd* item(HWND dialog, int id) {
    return CWnd::FromHandle(dialog)->GetDlgItem(id);
}

// A click on a check box or button, as the user makes it.
void click(HWND dialog, int id) {
    // SendMessage returns after the click has been handled, so the next line already sees the new
    // state of the controls.
    item(dialog, id)->SendMessage(BM_CLICK);
}

void type(HWND dialog, int id, const std::string& text) {
    // Replaces the whole text of the control; nothing is appended to what stood there.
    item(dialog, id)->SetWindowText(platform::toWide(text));
}

// Enter typed on control id, which has the focus.
void pressEnterOn(HWND dialog, int id) {
    CWnd* control = item(dialog, id);
    // The key is meant for the control with the focus, so the focus has to move first.
    control->SetFocus();
    platform::testing::typeKey(control->GetSafeHwnd(), VK_RETURN);
}

// Checks "use proxy" and types the address.
void useProxy(HWND dialog, const std::string& address) {
    // The click toggles the box. This helper therefore expects it to be unchecked; with a stored
    // proxy it would switch the proxy off.
    click(dialog, IDC_CHECK_USEPROXY);
    type(dialog, IDC_EDIT_PROXY_ADDRESS, address);
}

// Checks "authentication required" and types the credentials.
void useCredentials(HWND dialog, const std::string& user, const std::string& password) {
    // This is a toggle as well, and the box is greyed while "use proxy" is off, so the proxy has
    // to be on before this is called.
    click(dialog, IDC_CHECK_AUTHENTICATION);
    type(dialog, IDC_EDIT_USERNAME, user);
    type(dialog, IDC_EDIT_PASSWORD, password);
}

// Everything a case runs in: a registry of its own, no proxy from the environment, the texts of
// the user's language and messages as task dialogs.
class ProxyDlgTest : public testing::Test {
protected:
    void SetUp() override { useLanguage("en_US.UTF-8"); }
    // theApp outlives the test, so the texts and the task dialog function are taken out again and
    // don't reach the next one.
    void TearDown() override {
        theApp.m_pTexts.reset();
        theApp.m_pfnTaskDialog = nullptr;
    }

    void useLanguage(const char* locale) {
        // The locale has to hold only while LoadTexts picks the language. When this function
        // returns, LC_ALL goes back to the value m_lang set, but the loaded texts stay.
        ScopedEnv lang("LC_ALL", locale);
        theApp.LoadTexts(u"");
        theApp.m_pfnTaskDialog = &TaskDialog;
    }

    // The stored settings, and whether there were any.
    static std::pair<BOOL, ProxySettings> stored() {
        // The flag matters as much as the record: it tells settings that were never stored from
        // stored ones that switch the proxy off.
        ProxySettings s;
        const BOOL found = s.Load();
        return {found, s};
    }

    // Types the proxy's address in, presses OK and then Cancel: IDCANCEL tells that OK left the
    // dialog open.
    static INT_PTR okThenCancel(const FixtureServer& proxy) {
        // The steps are handed over before DoModal, since that call doesn't return until the
        // dialog has ended. Both commands are posted, so OK is handled first; if it ends the
        // dialog, DoModal returns IDOK and the Cancel behind it changes nothing.
        DialogDriver driver;
        driver.then([&](HWND hwnd) {
            useProxy(hwnd, proxy.address());
            postCommand(hwnd, IDC_BUTTON_OK);
            postCommand(hwnd, IDC_BUTTON_CANCEL);
        });
        CProxyDlg dlg;
        return dlg.DoModal();
    }

    // Keeps the language fixed for the whole test, whatever the machine uses. The two variables
    // below are cleared so that the machine's own proxy can't carry the requests.
    ScopedEnv m_lang{"LC_ALL", "en_US.UTF-8"};
    ScopedEnv m_httpProxy{"http_proxy", std::nullopt};
    ScopedEnv m_noProxy{"no_proxy", std::nullopt};
    ScopedRegistry m_registry;
};

// The enabling rules and ReadSettings, from the stored settings and the check boxes clicked.
struct EnablingCase {
    const char* name;
    // Without a value nothing is saved at all, which is a different start from a saved record with
    // the proxy off.
    std::optional<ProxySettings> stored;
    // Clicked in this order after the dialog has opened. Each click toggles, so the same box twice
    // ends where it began.
    std::vector<int> clicks;
    const char* checked; // 1008 and 1011
    const char* enabled; // 1009 to 1015
    ProxySettings shown; // address, user name and password as the edits show them
    // What ReadSettings returns, which can hold less than the edits show because greyed parts are
    // left out.
    ProxySettings read;
};

// GoogleTest finds this through the namespace of the type and prints the case's name instead of
// its raw bytes.
void PrintTo(const EnablingCase& c, std::ostream* os) {
    *os << c.name;
}

class EnablingTable : public ProxyDlgTest, public testing::WithParamInterface<EnablingCase> {};

// Take the full record with one click on "use proxy". The edits still show proxy:8080 and anna,
// the boxes read 01, all seven other controls are grey, and ReadSettings gives a record with no
// proxy and no credentials. A second click brings everything back, as the texts were never
// cleared.
TEST_P(EnablingTable, ControlsFollowTheCheckBoxesAndReadSettingsTakesOnlyEnabledParts) {
    const EnablingCase& c = GetParam();
    if (c.stored) {
        ProxySettings s = *c.stored;
        ASSERT_TRUE(s.Save());
    }
    CProxyDlg dlg;
    std::string checked, enabled;
    ProxySettings shown;
    std::optional<ProxySettings> read;
    DialogDriver driver;
    // The controls exist only while the dialog runs, so everything is copied into locals here and
    // compared after DoModal has returned.
    driver.then([&](HWND hwnd) {
        for (int id : c.clicks)
            click(hwnd, id);
        for (int id : {IDC_CHECK_USEPROXY, IDC_CHECK_AUTHENTICATION})
            checked += dlg.IsDlgButtonChecked(id) == BST_CHECKED ? '1' : '0';
        // Relies on the seven control ids being consecutive. The position in the string is the id
        // less 1009, so 1110000 means that 1009 to 1011 are enabled, the authentication box being
        // the last of them, and the four credential controls are grey.
        for (int id = IDC_STATIC_PROXY_ADDRESS; id <= IDC_EDIT_PASSWORD; ++id)
            enabled += item(hwnd, id)->IsWindowEnabled() ? '1' : '0';
        // The edits are read directly, greyed or not, to set what they show against what
        // ReadSettings takes.
        dlg.m_editProxyAddress.GetWindowText(shown.m_strAddress);
        dlg.m_editUsername.GetWindowText(shown.m_strUserName);
        dlg.m_editPassword.GetWindowText(shown.m_strPassword);
        read = dlg.ReadSettings();
        postKey(hwnd, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(shown.m_strAddress, c.shown.m_strAddress);
    EXPECT_EQ(shown.m_strUserName, c.shown.m_strUserName);
    EXPECT_EQ(shown.m_strPassword, c.shown.m_strPassword);
    // Empty if the steps never ran, in which case there would be nothing to compare.
    ASSERT_TRUE(read);
    expectRecord(*read, c.read);
}

const ProxySettings kNone = proxyRecord(FALSE, "");
const ProxySettings kAddressOnly = proxyRecord(TRUE, "proxy:8080");
// The password has a letter outside ASCII, so storing and showing it also tests the conversion of
// characters.
const ProxySettings kFull = proxyRecord(TRUE, "proxy:8080", TRUE, "anna", "gehéim");

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    States, EnablingTable,
    testing::Values(
        EnablingCase{"NothingStored", std::nullopt, {}, "00", "0000000", kNone, kNone},
        EnablingCase{"StoredProxyOff", kNone, {}, "00", "0000000", kNone, kNone},
        EnablingCase{"StoredAddress", kAddressOnly, {}, "10", "1110000", kAddressOnly, kAddressOnly},
        EnablingCase{"StoredCredentials", kFull, {}, "11", "1111111", kFull, kFull},
        EnablingCase{"ProxyUncheckedGreysAndKeeps", kFull, {IDC_CHECK_USEPROXY}, "01", "0000000", kFull, kNone},
        EnablingCase{"ProxyCheckedAgainEnablesTheCredentialsAtOnce", kFull,
                     {IDC_CHECK_USEPROXY, IDC_CHECK_USEPROXY}, "11", "1111111", kFull, kFull},
        EnablingCase{"AuthenticationUncheckedKeepsTheAddressOnly", kFull, {IDC_CHECK_AUTHENTICATION}, "10",
                     "1110000", kFull, kAddressOnly},
        EnablingCase{"BothCheckedFromNothing", std::nullopt, {IDC_CHECK_USEPROXY, IDC_CHECK_AUTHENTICATION}, "11",
                     "1111111", kNone, proxyRecord(TRUE, "", TRUE)}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// OK with settings that reach the test hosts: no message, the settings stored, IDOK.
struct OkCase {
    const char* name;
    // Empty when the proxy asks for no credentials.
    std::string proxyAuth;               // credentials the proxy wants
    // Lets settings without a proxy still reach the fixture server, through http_proxy, so that
    // the connection test can pass with the box unchecked.
    bool viaEnvironment;                 // the route to the hosts is the preconfigured one
    std::optional<ProxySettings> before; // stored before; an empty address names the proxy
    // Gets the server's address as an argument because it is known only once the server runs; the
    // expected record is built from it in the same way.
    std::function<void(HWND, const std::string& proxy)> edit;
    std::function<ProxySettings(const std::string& proxy)> expected;
};

void PrintTo(const OkCase& c, std::ostream* os) {
    *os << c.name;
}

class OkTable : public ProxyDlgTest, public testing::WithParamInterface<OkCase> {};

// Starts the proxy, stores the earlier settings if there are any, lets the case edit the dialog
// and presses OK. The connection test then has to pass before the record is written, so the test
// checks the requests the proxy saw as well as what was stored.
TEST_P(OkTable, WorkingSettingsAreStoredWithoutAMessage) {
    const OkCase& c = GetParam();
    FixtureServer proxy(testHostsAnswering(kWorking, c.proxyAuth));
    // Optional, so that the variable is set in the cases that want it and stays set until the test
    // ends.
    std::optional<ScopedEnv> route;
    if (c.viaEnvironment)
        route.emplace("http_proxy", "http://" + proxy.address());
    if (c.before) {
        ProxySettings s = *c.before;
        // The table can't know the server's address, so an empty one stands for it and is filled
        // in here before saving.
        if (s.m_strAddress.empty())
            s.m_strAddress = platform::toWide(proxy.address());
        ASSERT_TRUE(s.Save());
    }
    ScriptedMessages messages; // none expected
    DialogDriver driver;
    driver.then([&](HWND hwnd) {
        c.edit(hwnd, proxy.address());
        postCommand(hwnd, IDC_BUTTON_OK);
    });
    CProxyDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(messages.shown().empty());
    // The test stops at the first host that answers as it should. The request being seen here also
    // shows that it went through the proxy.
    EXPECT_EQ(askedTestUrls(proxy), std::vector<std::string>{connectionTestUrls()[0]});
    const auto [found, now] = stored();
    EXPECT_TRUE(found);
    expectRecord(now, c.expected(proxy.address()));
}

// The two cases that end in "Forgets" start from a record with anna's credentials and uncheck one
// box. With the proxy off the stored record is left with no address and no user; with only
// authentication off the address stays and the credentials go.
INSTANTIATE_TEST_SUITE_P(
    Settings, OkTable,
    testing::Values(
        OkCase{"ProxyTypedIn", "", false, std::nullopt,
               [](HWND hwnd, const std::string& p) { useProxy(hwnd, p); },
               [](const std::string& p) { return proxyRecord(TRUE, p); }},
        OkCase{"ProxyWithCredentials", "fennick:s3cret", false, std::nullopt,
               [](HWND hwnd, const std::string& p) {
                   // The proxy comes first because its box enables the authentication controls.
                   useProxy(hwnd, p);
                   useCredentials(hwnd, "fennick", "s3cret");
               },
               [](const std::string& p) { return proxyRecord(TRUE, p, TRUE, "fennick", "s3cret"); }},
        OkCase{"ProxyOffForgetsTheGreyedValues", "", true, proxyRecord(TRUE, "", TRUE, "anna", "geheim"),
               [](HWND hwnd, const std::string&) { click(hwnd, IDC_CHECK_USEPROXY); },
               [](const std::string&) { return proxyRecord(FALSE, ""); }},
        OkCase{"AuthenticationOffForgetsTheCredentials", "", false,
               proxyRecord(TRUE, "", TRUE, "anna", "geheim"),
               [](HWND hwnd, const std::string&) { click(hwnd, IDC_CHECK_AUTHENTICATION); },
               [](const std::string& p) { return proxyRecord(TRUE, p); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the test through the link and leaves with Cancel, so a result of IDCANCEL shows that the
// link didn't close the dialog, and the empty registry shows that it stored nothing.
TEST_F(ProxyDlgTest, TheLinkTestTellsOfSuccessStoresNothingAndStaysOpen) {
    FixtureServer proxy(testHostsAnswering(kWorking));
    std::vector<ShownMessage> shown;
    bool waitCursorWhileTesting = false;
    // Its own answerer instead of ScriptedMessages, because the wait cursor has to be looked at in
    // the very moment the message comes up.
    platform::testing::setMessageAnswerer([&](const ShownMessage& message) {
        shown.push_back(message);
        waitCursorWhileTesting = platform::testing::waitCursorShown();
        return IDCLOSE;
    });
    DialogDriver driver;
    driver.then([&](HWND hwnd) {
        useProxy(hwnd, proxy.address());
        pressEnterOn(hwnd, IDC_LINK_TEST);
        postCommand(hwnd, IDC_BUTTON_CANCEL);
    });
    CProxyDlg dlg;
    const INT_PTR result = dlg.DoModal();
    // The answerer refers to locals of this test, so it is removed before they go, and before an
    // ASSERT could leave the function early.
    platform::testing::setMessageAnswerer(nullptr);

    EXPECT_EQ(result, IDCANCEL) << "the test did not end the dialog";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].mainInstruction, u"Connection Test Successful");
    EXPECT_EQ(shown[0].icon, TD_INFORMATION_ICON);
    EXPECT_TRUE(waitCursorWhileTesting);
    EXPECT_FALSE(platform::testing::waitCursorShown()) << "the cursor is restored";
    EXPECT_EQ(askedTestUrls(proxy), std::vector<std::string>{connectionTestUrls()[0]});
    EXPECT_FALSE(stored().first) << "nothing was stored";
}

TEST_F(ProxyDlgTest, OkWithFailingSettingsTellsAndStaysOpen) {
    // Every host answers 404, so the test has to try all three before it gives up, and the user
    // still sees one message.
    FixtureServer proxy(testHostsAnswering({"/status/404", "/status/404", "/status/404"}));
    ScriptedMessages messages;
    // The answer has to be queued before the dialog runs, since the message comes up inside
    // DoModal.
    messages.answer(IDCLOSE);
    EXPECT_EQ(okThenCancel(proxy), IDCANCEL) << "OK did not end the dialog";
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].mainInstruction, u"Connection Test Failed");
    // The first line names the step that failed, the indented one the reason.
    EXPECT_EQ(messages.shown()[0].content, u"HttpQueryInfo\r\n  HTTP Status 404");
    const auto& urls = connectionTestUrls();
    EXPECT_EQ(askedTestUrls(proxy), std::vector<std::string>(urls.begin(), urls.end()));
    EXPECT_FALSE(stored().first);
}

// An address too long for the platform is refused in the user's language, before any request.
TEST_F(ProxyDlgTest, AnOverlongAddressIsRefusedInTheUsersLanguage) {
    const std::pair<const char*, std::u16string> languages[] = {
        {"en_US.UTF-8", u"InternetOpen\r\n  The proxy address is longer than 259 characters."},
        {"de_DE.UTF-8", u"InternetOpen\r\n  Die Proxy-Server-Adresse ist l\u00E4nger als 259 Zeichen."}};
    for (const auto& [locale, content] : languages) {
        // Loads the texts before the dialog is built, anew for each language.
        useLanguage(locale);
        // New in each pass, so the count of messages starts at zero.
        ScriptedMessages messages;
        messages.answer(IDCLOSE);
        DialogDriver driver;
        driver.then([&](HWND hwnd) {
            // Ten characters for the host and colon and 260 digits make 270, over the limit of
            // 259. No server is needed, as the address is refused before a connection is tried.
            useProxy(hwnd, "127.0.0.1:" + std::string(260, '9'));
            postCommand(hwnd, IDC_BUTTON_OK);
            postCommand(hwnd, IDC_BUTTON_CANCEL);
        });
        CProxyDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << locale;
        ASSERT_EQ(messages.shown().size(), 1u) << locale;
        EXPECT_EQ(messages.shown()[0].content, content) << locale;
        EXPECT_FALSE(stored().first) << locale;
    }
}

TEST_F(ProxyDlgTest, CancelEscapeAndTheCloseBoxStoreNothing) {
    ProxySettings old = proxyRecord(TRUE, "old:1");
    ASSERT_TRUE(old.Save());
    // Taken after the save. Comparing the bytes of the whole file finds any write, also one
    // outside the proxy settings.
    const std::string hive = readFileBytes(m_registry.machineHive());
    const std::pair<const char*, std::function<void(HWND)>> ways[] = {
        {"Cancel", [](HWND hwnd) { postCommand(hwnd, IDC_BUTTON_CANCEL); }},
        {"Escape", [](HWND hwnd) { postKey(hwnd, VK_ESCAPE); }},
        {"close box", [](HWND hwnd) { platform::testing::pressCloseBox(hwnd); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        DialogDriver driver;
        driver.then([&](HWND hwnd) {
            // Types straight into the edit instead of calling useProxy: the stored record already
            // has the proxy on, and a click would turn it off. Authentication is off in that
            // record, so useCredentials does switch it on.
            type(hwnd, IDC_EDIT_PROXY_ADDRESS, "new:2");
            useCredentials(hwnd, "anna", "geheim");
            leave(hwnd);
        });
        CProxyDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(readFileBytes(m_registry.machineHive()), hive);
    }
}

TEST_F(ProxyDlgTest, SettingsThatCannotBeStoredAreToldAndTheDialogStaysOpen) {
    FixtureServer proxy(testHostsAnswering(kWorking));
    // Only the writing is refused. The connection test runs first and passes, so the one message
    // that follows must come from the failed save.
    m_registry.denyMachineWrites();
    ScriptedMessages messages;
    messages.answer(IDCLOSE);
    EXPECT_EQ(okThenCancel(proxy), IDCANCEL) << "OK did not end the dialog";
    EXPECT_EQ(askedTestUrls(proxy), std::vector<std::string>{connectionTestUrls()[0]}) << "the test passed";
    ASSERT_EQ(messages.shown().size(), 1u);
    const ShownMessage& shown = messages.shown()[0];
    EXPECT_EQ(shown.form, ShownMessage::Form::TaskDialog);
    EXPECT_EQ(shown.title, u"Tarvena Fennick");
    EXPECT_EQ(shown.mainInstruction, u"The proxy settings could not be saved.");
    EXPECT_EQ(shown.content, u"");
    EXPECT_EQ(shown.commonButtons, TDCBF_CLOSE_BUTTON);
    EXPECT_EQ(shown.icon, TD_ERROR_ICON);
    // No test step saved anything before, so the file must not have been created either.
    EXPECT_FALSE(std::filesystem::exists(m_registry.machineHive()));
}

TEST_F(ProxyDlgTest, EnterInAnEditActsAsOk) {
    FixtureServer proxy(testHostsAnswering(kWorking));
    DialogDriver driver;
    // No OK command is posted, so IDOK can only come from the Enter key. It takes the same way as
    // the button: the address is tested and then stored.
    driver.then([&](HWND hwnd) {
        useProxy(hwnd, proxy.address());
        pressEnterOn(hwnd, IDC_EDIT_PROXY_ADDRESS);
    });
    CProxyDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    expectRecord(stored().second, proxyRecord(TRUE, proxy.address()));
}

// Texts, fonts, colours and the masked password in both languages, with a picture of each.
struct LookCase {
    const char* name;
    const char* locale;
    std::u16string caption, instruction, link, ok, cancel;
    // File name under which the picture of the dialog is saved.
    const char* picture;
};

void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.name;
}

class LookTable : public ProxyDlgTest, public testing::WithParamInterface<LookCase> {};

// Opens the dialog with a full record, so that each control is enabled and the password edit has
// something to mask. Texts, font and colours are gathered while it is open and checked after it
// has closed.
TEST_P(LookTable, TextsFontColoursAndMaskedPassword) {
    const LookCase& c = GetParam();
    // Has to come before the dialog opens, as SetUp has already loaded the English texts.
    useLanguage(c.locale);
    ProxySettings example = proxyRecord(TRUE, "proxy.zentrova.test:8080", TRUE, "anna", "geheim");
    ASSERT_TRUE(example.Save());

    std::u16string caption;
    std::vector<platform::testing::ControlInfo> controls;
    platform::testing::FontInfo instructionFont{};
    platform::testing::PaintedColors instruction{}, description{}, check{}, link{}, edit{}, ok{};
    std::u16string linkText;
    WCHAR passwordChar = 0, userChar = 0;
    CProxyDlg dlg;
    DialogDriver driver;
    driver.then([&](HWND hwnd) {
        dlg.GetWindowText(caption);
        controls = platform::testing::describeControls(hwnd);
        instructionFont =
            platform::testing::windowFont(item(hwnd, IDC_STATIC_MAIN_INSTRUCTION)->GetSafeHwnd());
        const auto colours = [&](int id) {
            return platform::testing::paintedColors(item(hwnd, id)->GetSafeHwnd());
        };
        instruction = colours(IDC_STATIC_MAIN_INSTRUCTION);
        description = colours(IDC_STATIC_DESCRIPTION);
        check = colours(IDC_CHECK_AUTHENTICATION);
        link = colours(IDC_LINK_TEST);
        edit = colours(IDC_EDIT_USERNAME);
        ok = colours(IDC_BUTTON_OK);
        linkText = dlg.m_linkTest.GetDisplayText();
        passwordChar = dlg.m_editPassword.GetPasswordChar();
        userChar = dlg.m_editUsername.GetPasswordChar();
        // The picture is taken before Escape is posted, while the window is still there.
        savePicture(hwnd, c.picture);
        postKey(hwnd, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_EQ(caption, c.caption);
    // Searches the list taken while the dialog was open, since the windows are gone by now. The
    // marker makes a missing control fail with a readable text.
    const auto textOf = [&](int id) {
        for (const auto& control : controls)
            if (control.id == id)
                return control.text;
        return std::u16string(u"(no control)");
    };
    EXPECT_EQ(textOf(IDC_STATIC_MAIN_INSTRUCTION), c.instruction);
    EXPECT_EQ(textOf(IDC_BUTTON_OK), c.ok);
    EXPECT_EQ(textOf(IDC_BUTTON_CANCEL), c.cancel);
    // The control's own text keeps the link tags, while GetDisplayText gives it without them; the
    // two checks together show that the tags enclose all of it.
    EXPECT_EQ(textOf(IDC_LINK_TEST), u"<a>" + c.link + u"</a>");
    EXPECT_EQ(linkText, c.link) << "the whole text is the link";
    // 11.5 times 96 divided by 72 is 15.33, which becomes 15 whole pixels.
    EXPECT_EQ(instructionFont.pixelSize, 15) << "11.5 points at 96 dpi";

    EXPECT_EQ(instruction.text, RGB(0, 51, 153));
    // These four lie directly on the white dialog, so a background of their own would show as a
    // box around the text.
    for (const auto& colours : {instruction, description, check, link}) {
        EXPECT_EQ(colours.background, RGB(255, 255, 255));
        EXPECT_TRUE(colours.transparentText);
    }
    EXPECT_EQ(edit.background, GetSysColor(COLOR_WINDOW)) << "edits keep their own background";
    EXPECT_EQ(ok.background, GetSysColor(COLOR_3DFACE)) << "buttons keep their own background";

    // The password character is zero for an edit that shows its text as typed, as the user name
    // must.
    EXPECT_NE(passwordChar, 0) << "the password is masked";
    EXPECT_EQ(userChar, 0);
}

// The caption, link and button texts are spelled out for each language, so a changed translation
// has to be changed here too.
INSTANTIATE_TEST_SUITE_P(Languages, LookTable,
                         testing::Values(LookCase{"English", "en_US.UTF-8", u"Proxy Configuration",
                                                  u"Configure Proxy Settings", u"Test Settings", u"OK",
                                                  u"Cancel", "ProxyDialog-en.png"},
                                         LookCase{"German", "de_DE.UTF-8", u"Proxy-Konfiguration",
                                                  u"Proxy-Einstellungen festlegen", u"Einstellungen testen",
                                                  u"OK", u"Abbrechen", "ProxyDialog-de.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
