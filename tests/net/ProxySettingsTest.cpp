// The proxy settings store in a registry of the test's own: round trips, the readings of each
// value, the encoded and protected forms, the size limit, and saving without rights. The
// password never appears in the clear, in the hive or in the trace.
#include "ProxyRecord.h"
#include "ScopedRegistry.h"
#include "ScopedTrace.h"

#include "net/EncodedText.h"
#include "net/ProxySettings.h"
#include "platform/base/WideString.h"
#include "platform/crypt/Crypt.h"
#include "platform/registry/Registry.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::readFileBytes;
using testsupport::ScopedRegistry;
using testsupport::ScopedTrace;

using testsupport::proxyRecord;

namespace {

const std::string kKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Zentrova AG\\Proxy]\r\n";

std::string hive(const std::string& values) {
    return "Windows Registry Editor Version 5.00\r\n\r\n" + kKey + values;
}

void expectRecord(const ProxySettings& s, BOOL useProxy, std::u16string address, BOOL useCredentials,
                  std::u16string user, std::u16string password) {
    EXPECT_EQ(s.m_bUseProxy, useProxy);
    EXPECT_EQ(s.m_strAddress, address);
    EXPECT_EQ(s.m_bUseCredentials, useCredentials);
    EXPECT_EQ(s.m_strUserName, user);
    EXPECT_EQ(s.m_strPassword, password);
}

class ProxySettingsTest : public testing::Test {
protected:
    void SetUp() override {
        const auto id = m_registry.machineFolder() / "test-machine-id";
        testsupport::writeFileBytes(id, "00112233445566778899aabbccddeeff\n");
        platform::testing::setMachineIdFile(id.string());
    }
    void TearDown() override { platform::testing::setMachineIdFile(std::nullopt); }

    ProxySettings loaded(const std::string& values) {
        m_registry.putMachineHive(hive(values));
        ProxySettings s = proxyRecord(TRUE, u"stale", TRUE, u"stale", u"stale");
        EXPECT_TRUE(s.Load());
        return s;
    }

    // Type and bytes of one stored value.
    std::pair<DWORD, std::vector<BYTE>> stored(const char16_t* name) {
        platform::UniqueHKey key;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zentrova AG\\Proxy", 0, KEY_READ, key.put()),
                  ERROR_SUCCESS);
        DWORD type = 0, size = 0;
        RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size);
        std::vector<BYTE> data(size);
        RegQueryValueExW(key.get(), name, nullptr, &type, data.data(), &size);
        return {type, data};
    }

    static std::vector<BYTE> utf16(std::u16string_view text) {
        std::vector<BYTE> out;
        for (char16_t c : text)
            out.insert(out.end(), {static_cast<BYTE>(c & 0xFF), static_cast<BYTE>(c >> 8)});
        return out;
    }

    ScopedRegistry m_registry;
    ScopedTrace m_trace;
};

} // namespace

TEST_F(ProxySettingsTest, SaveAndLoadRoundTripWithThePasswordOnlyInItsProtectedForm) {
    const std::u16string password = u"S3cr\u00E9t-pa55";
    ASSERT_TRUE(proxyRecord(TRUE, u"proxy.example:3128", TRUE, u"DOMAIN\\J\u00FCrgen", password).Save());

    ProxySettings s;
    EXPECT_TRUE(s.Load());
    expectRecord(s, TRUE, u"proxy.example:3128", TRUE, u"DOMAIN\\J\u00FCrgen", password);

    EXPECT_EQ(stored(u"UseProxy"), std::make_pair(REG_SZ, utf16(u"True"))) << "no terminator is written";
    EXPECT_EQ(stored(u"Address"), std::make_pair(REG_SZ, utf16(u"proxy.example:3128")));
    EXPECT_EQ(stored(u"UseCredentials"), std::make_pair(REG_SZ, utf16(u"True")));
    EXPECT_EQ(stored(u"Username"), std::make_pair(REG_SZ, utf16(encodeText(u"DOMAIN\\J\u00FCrgen"))));
    EXPECT_EQ(stored(u"Password").first, REG_BINARY);

    const std::string hiveText = readFileBytes(m_registry.machineHive());
    for (const std::string& clear : {platform::toUtf8(password), platform::toUtf8(encodeText(password)),
                                     std::string("53,00,33,00,63,00,72,00")})
        EXPECT_EQ(hiveText.find(clear), std::string::npos) << clear;
    EXPECT_EQ(m_trace.bytes(), "") << "neither operation traces anything";
    EXPECT_EQ(hiveText.find("\"Password\"=hex:"), hiveText.find("\"Password\"")) << "a binary value";
}

struct SwitchCase {
    const char* name;
    const char* text;
    BOOL on;
};

// Shows the case by its name in test lists.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class UseProxyText : public ProxySettingsTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(UseProxyText, TurnsTheProxyOnOnlyForTrueInAnyCase) {
    const ProxySettings s =
        loaded(std::string("\"UseProxy\"=\"") + GetParam().text + "\"\r\n\"Address\"=\"p:1\"\r\n");
    EXPECT_EQ(s.m_bUseProxy, GetParam().on);
    EXPECT_EQ(s.m_strAddress, GetParam().on ? u"p:1" : u"");
}

INSTANTIATE_TEST_SUITE_P(Cases, UseProxyText,
                         testing::Values(SwitchCase{"Capitals", "TRUE", TRUE},
                                         SwitchCase{"Title", "True", TRUE}, SwitchCase{"Small", "true", TRUE},
                                         SwitchCase{"One", "1", FALSE}, SwitchCase{"Yes", "yes", FALSE},
                                         SwitchCase{"Empty", "", FALSE},
                                         SwitchCase{"TrueWithBlank", "true ", FALSE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxySettingsTest, LoadReadsEachValueAsItsSwitchesAllow) {
    expectRecord(loaded("\"UseProxy\"=\"True\"\r\n\"Address\"=\"proxy:8080//\"\r\n"), TRUE, u"proxy:8080",
                 FALSE, u"", u"");
    expectRecord(loaded("\"UseProxy\"=\"True\"\r\n\"Address\"=\"/\"\r\n"), TRUE, u"", FALSE, u"", u"");
    expectRecord(loaded("\"UseProxy\"=\"False\"\r\n\"Address\"=\"p:1\"\r\n\"UseCredentials\"=\"True\"\r\n"
                        "\"Username\"=\"dTE=\"\r\n\"Password\"=\"cHc=\"\r\n"),
                 FALSE, u"", FALSE, u"", u"");
    // No UseProxy at all, then no UseCredentials.
    expectRecord(loaded("\"Address\"=\"p:1\"\r\n"), FALSE, u"", FALSE, u"", u"");
    expectRecord(loaded("\"UseProxy\"=\"True\"\r\n\"Address\"=\"p:1\"\r\n\"Username\"=\"dTE=\"\r\n"), TRUE,
                 u"p:1", FALSE, u"", u"");
    // A CR LF inside and "=" padding are skipped; the string password is in the encoded form too.
    expectRecord(loaded("\"UseProxy\"=\"true\"\r\n\"UseCredentials\"=\"TRUE\"\r\n"
                        "\"Username\"=hex(1):64,00,0d,00,0a,00,58,00,4e,00,6c,00,63,00,67,00,3d,00,3d,00\r\n"
                        "\"Password\"=\"c2Vj cmV0==\"\r\n"),
                 TRUE, u"", TRUE, u"user", u"secret");
}

TEST_F(ProxySettingsTest, AStringPasswordLoadsLikeTheProtectedOneOfTheSameText) {
    ASSERT_TRUE(proxyRecord(TRUE, u"p:1", TRUE, u"user", u"pa$$w\u00F6rd").Save());
    ProxySettings fromBinary;
    ASSERT_TRUE(fromBinary.Load());

    platform::UniqueHKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zentrova AG\\Proxy", 0, KEY_WRITE, key.put()),
              ERROR_SUCCESS);
    const std::u16string encoded = encodeText(u"pa$$w\u00F6rd");
    ASSERT_EQ(RegSetValueExW(key.get(), u"Password", 0, REG_SZ, reinterpret_cast<const BYTE*>(encoded.data()),
                             static_cast<DWORD>(encoded.size() * 2)),
              ERROR_SUCCESS);
    ProxySettings fromString;
    ASSERT_TRUE(fromString.Load());
    EXPECT_EQ(fromString.m_strPassword, u"pa$$w\u00F6rd");
    EXPECT_EQ(fromString.m_strPassword, fromBinary.m_strPassword);
}

TEST_F(ProxySettingsTest, SaveWithoutProxyClearsAddressAndCredentials) {
    ASSERT_TRUE(proxyRecord(TRUE, u"p:1", TRUE, u"user", u"secret").Save());
    ASSERT_TRUE(proxyRecord(FALSE, u"p:1", TRUE, u"user", u"secret").Save());
    EXPECT_EQ(stored(u"UseProxy"), std::make_pair(REG_SZ, utf16(u"False")));
    for (const char16_t* name : {u"Address", u"Username", u"Password"})
        EXPECT_EQ(stored(name), std::make_pair(REG_SZ, std::vector<BYTE>{})) << platform::toUtf8(name);
    EXPECT_EQ(stored(u"UseCredentials"), std::make_pair(REG_SZ, utf16(u"False")));

    ASSERT_TRUE(proxyRecord(TRUE, u"p:1", TRUE, u"user", u"").Save());
    EXPECT_EQ(stored(u"Password"), std::make_pair(REG_SZ, std::vector<BYTE>{})) << "an empty password";
    ASSERT_TRUE(proxyRecord(TRUE, u"p:1", FALSE, u"user", u"secret").Save());
    EXPECT_EQ(stored(u"Username"), std::make_pair(REG_SZ, std::vector<BYTE>{})) << "credentials off";
}

TEST_F(ProxySettingsTest, StringsOfMoreThan129CharactersCountAsAbsent) {
    const std::u16string fits(129, u'a');
    ASSERT_TRUE(proxyRecord(TRUE, fits, FALSE, u"", u"").Save());
    ProxySettings s;
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.m_strAddress, fits);

    ASSERT_TRUE(proxyRecord(TRUE, fits + u"a", FALSE, u"", u"").Save());
    ASSERT_TRUE(s.Load());
    EXPECT_TRUE(s.m_bUseProxy);
    EXPECT_EQ(s.m_strAddress, u"") << "130 characters without a terminator still fill the buffer";

    // A user name is read back while its encoded form fits: up to 93 bytes in the code page.
    ASSERT_TRUE(proxyRecord(TRUE, u"p:1", TRUE, std::u16string(93, u'u'), u"").Save());
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.m_strUserName, std::u16string(93, u'u'));
    ASSERT_TRUE(proxyRecord(TRUE, u"p:1", TRUE, std::u16string(94, u'u'), u"").Save());
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.m_strUserName, u"");

    // The protected password has no such limit.
    const std::u16string longPassword(400, u'p');
    ASSERT_TRUE(proxyRecord(TRUE, u"p:1", TRUE, u"u", longPassword).Save());
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.m_strPassword, longPassword);
}

TEST_F(ProxySettingsTest, APasswordFromAnotherMachineLoadsEmpty) {
    ASSERT_TRUE(proxyRecord(TRUE, u"p:1", TRUE, u"user", u"secret").Save());
    const auto other = m_registry.machineFolder() / "other-machine-id";
    testsupport::writeFileBytes(other, "ffeeddccbbaa99887766554433221100\n");
    platform::testing::setMachineIdFile(other.string());
    ProxySettings s;
    ASSERT_TRUE(s.Load());
    expectRecord(s, TRUE, u"p:1", TRUE, u"user", u"");
}

TEST_F(ProxySettingsTest, WithoutAStoreAndWithoutRightsNothingIsReadOrWritten) {
    ProxySettings s = proxyRecord(TRUE, u"p:1", TRUE, u"u", u"p");
    EXPECT_FALSE(s.Load());
    expectRecord(s, FALSE, u"", FALSE, u"", u"");

    m_registry.denyMachineWrites();
    EXPECT_FALSE(proxyRecord(TRUE, u"p:1", TRUE, u"u", u"p").Save());
    EXPECT_FALSE(std::filesystem::exists(m_registry.machineHive()));

    // With the key present but no rights, Save still writes nothing.
    ::chmod(m_registry.machineFolder().c_str(), 0700);
    ASSERT_TRUE(proxyRecord(TRUE, u"old:1", FALSE, u"", u"").Save());
    const std::string before = readFileBytes(m_registry.machineHive());
    m_registry.denyMachineWrites();
    EXPECT_FALSE(proxyRecord(TRUE, u"new:2", FALSE, u"", u"").Save());
    EXPECT_EQ(readFileBytes(m_registry.machineHive()), before);
    ASSERT_TRUE(s.Load()) << "reading needs no rights";
    EXPECT_EQ(s.m_strAddress, u"old:1");
}

TEST_F(ProxySettingsTest, ASaveThatCannotWriteEverythingFailsAndLeavesTheOldRecord) {
    ASSERT_TRUE(proxyRecord(TRUE, u"old:1", TRUE, u"old", u"oldpass").Save());
    const std::string before = readFileBytes(m_registry.machineHive());
    const ProxySettings next = proxyRecord(TRUE, u"new:2", TRUE, u"new", std::u16string(2000, u'p'));

    // The file system refuses the new hive, as a full disk does: a child process has the limit.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(before.size() + 1024),
                           static_cast<rlim_t>(before.size() + 1024)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ProxySettings copy = next;
        ::_exit(copy.Save() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "Save reported success";
    EXPECT_EQ(readFileBytes(m_registry.machineHive()), before);

    // The password cannot be protected: no machine identity and no place for a key of its own.
    platform::testing::setMachineIdFile((m_registry.machineFolder() / "no-such-id").string());
    std::filesystem::create_directory(m_registry.machineFolder() / "data-protection.key");
    ProxySettings unprotectable = next;
    EXPECT_FALSE(unprotectable.Save());
    EXPECT_EQ(readFileBytes(m_registry.machineHive()), before) << "no half-written record";
    ProxySettings withoutPassword = proxyRecord(TRUE, u"new:2", TRUE, u"new", u"");
    EXPECT_TRUE(withoutPassword.Save()) << "nothing to protect";
    ProxySettings s;
    ASSERT_TRUE(s.Load());
    expectRecord(s, TRUE, u"new:2", TRUE, u"new", u"");
}

TEST_F(ProxySettingsTest, AUserNameWithALoneSurrogateRoundTripsLikeThePassword) {
    const std::u16string texts[] = {
        std::u16string(u"user") + char16_t(0xD800),
        char16_t(0xDC00) + std::u16string(u"x\u00FCy"),
        std::u16string(u"a") + char16_t(0xDBFF) + char16_t(0xDBFF) + u"\U0001F600",
    };
    for (const auto& text : texts) {
        ASSERT_TRUE(proxyRecord(TRUE, u"p:1", TRUE, text, text).Save());
        ProxySettings s;
        ASSERT_TRUE(s.Load());
        EXPECT_EQ(s.m_strUserName, text);
        EXPECT_EQ(s.m_strPassword, text);
    }
    // A name without lone surrogates keeps exactly the stored form it always had.
    EXPECT_EQ(encodeText(u"J\u00FCrgen"), u"SsO8cmdlbg==");
}
