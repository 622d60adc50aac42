// Signing in to a broker: a password read from its own file (never the log), a wrong password
// refused, and mqtts:// that checks the broker's certificate against the configured CA, with a
// throw-away CA made by openssl for the test.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "fake_room.h"
#include "mqtt_broker.h"
#include "service/service_host.h"
#include "window_texts.h"

namespace qv::service {
namespace {

using test::BrokerMs;
using test::FakeFactory;
using test::MosquittoBroker;
using test::MqttProbe;
using test::ProbeMessage;
using test::RunFor;
using test::WaitUntil;

// Long enough for a refused sign-in to have been tried more than once.
constexpr int RefusedMs = 2500;

// True only when the tool ended by itself within 20 seconds with exit code 0. A program that
// cannot be started and one that runs too long both give false from waitForFinished. Relative file
// names in args resolve against dir.
bool RunTool(const QString& program, const QStringList& args, const QString& dir) {
  QProcess p;
  p.setWorkingDirectory(dir);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The mode is set on the finished file, so it comes out exactly as asked whatever the umask. The
// default leaves it to the owner alone; a test passes a wider one to provoke the warning about
// readable password files.
bool WriteFile(const QString& path, const std::string& text,
               QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  f.write(text.data(), static_cast<qint64>(text.size()));
  f.close();
  return f.setPermissions(mode);
}

// A service with one fake room whose [mqtt] section is mqtt.
struct Venue1 {
  QTemporaryDir dir;
  FakeFactory factory;
  roomd::WindowTexts texts;
  std::vector<std::string> log;
  // Declared last so that it is destroyed first: the host is given factory and texts, and its log
  // callback writes to log through this.
  std::unique_ptr<ServiceHost> host;

  // The caller's lines go last, under [mqtt]. The host is handed only the folder, so rooms.ini,
  // and a password file the lines name, must be in place before this call.
  bool Start(const std::string& mqtt, std::string& why) {
    if (!WriteFile(dir.filePath("rooms.ini"),
                   "[service]\nvenue=club\n[rooms]\nr1=tcp://127.0.0.1:1\n[mqtt]\n" + mqtt))
      return false;
    host = std::make_unique<ServiceHost>(
        HostOptions{dir.path().toStdString(), ListenAddress{"127.0.0.1", 0}, {20, 80}}, factory,
        texts, [this](LogLevel, const std::string& line) { log.push_back(line); });
    return host->Start(why);
  }
  // mqtt() is tested for null before it is asked, so a host without a bridge counts as not
  // connected. When a refusal is expected, the call takes the full ms.
  bool Connected(int ms) {
    return WaitUntil([&] { return host->mqtt() && host->mqtt()->Connected(); }, ms);
  }
  bool Logged(const std::string& text) const {
    for (const std::string& line : log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::string Log() const {
    std::string all;
    for (const std::string& line : log) all += line + "\n";
    return all;
  }
};

// The broker turns anonymous clients away, so a connection proves that the name and password were
// sent and matched.
TEST(MqttSecureTest, APasswordFromItsFileSignsInAndNeverReachesTheLog) {
  ASSERT_TRUE(MosquittoBroker::Available());
  QTemporaryDir users;
  const QString passwd = users.filePath("passwd");
  ASSERT_TRUE(RunTool("/usr/bin/mosquitto_passwd", {"-c", "-b", passwd, "club", "Good-Pw-41"},
                      users.path()));
  MosquittoBroker broker("allow_anonymous false\npassword_file " + passwd.toStdString() + "\n");
  ASSERT_TRUE(broker.Start());

  Venue1 good;
  // The newline is in the file but not in the password given to mosquitto_passwd; signing in shows
  // that it is not sent as part of it.
  ASSERT_TRUE(WriteFile(good.dir.filePath("mqtt.pw"), "Good-Pw-41\n"));
  std::string why;
  ASSERT_TRUE(good.Start("url=" + broker.Url() + "\nusername=club\npassword_file=mqtt.pw\n", why))
      << why;
  EXPECT_TRUE(good.Connected(BrokerMs)) << good.Log();

  // A wrong password, in a file others may read: refused, said so, and never shown.
  Venue1 bad;
  ASSERT_TRUE(WriteFile(bad.dir.filePath("mqtt.pw"), "Bad-Pw-77",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther));
  // Start succeeds even with a wrong password, since the broker's refusal only comes later. Both
  // services belong to venue club, so this one needs a client id of its own: brokers drop a client
  // when another connects under the same id.
  ASSERT_TRUE(bad.Start(
      "url=" + broker.Url() + "\nusername=club\npassword_file=mqtt.pw\n" + "client_id=bad-one\n",
      why))
      << why;
  EXPECT_FALSE(bad.Connected(RefusedMs));
  EXPECT_TRUE(bad.Logged("refused")) << bad.Log();
  EXPECT_TRUE(bad.Logged("can be read by others")) << bad.Log();
  // Each log is searched for both passwords. This comes after the waits above, when the sign-ins
  // have been tried and their lines written.
  for (const Venue1* v : {&good, &bad}) {
    EXPECT_FALSE(v->Logged("Good-Pw-41"));
    EXPECT_FALSE(v->Logged("Bad-Pw-77"));
  }

  // No password file: the service does not start rather than run without its broker account.
  Venue1 missing;
  EXPECT_FALSE(
      missing.Start("url=" + broker.Url() + "\nusername=club\npassword_file=none.pw\n", why));
  // The reason is checked too, because Start also returns false when rooms.ini cannot be written.
  EXPECT_NE(why.find("password file"), std::string::npos) << why;
}

TEST(MqttSecureTest, MqttsChecksTheBrokersCertificate) {
  ASSERT_TRUE(MosquittoBroker::Available());
  QTemporaryDir pki;
  const QString d = pki.path();
  // -nodes leaves the private keys without a passphrase, which the broker, started with no one to
  // type it, could not ask for.
  const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  ASSERT_TRUE(RunTool("/usr/bin/openssl",
                      QStringList{"req", "-x509"} + ec +
                          QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                                      "/CN=Test venue CA"},
                      d));
  // A second self-signed CA, valid in itself but with no part in the broker's certificate. The
  // wrong-CA case below trusts this one.
  ASSERT_TRUE(RunTool("/usr/bin/openssl",
                      QStringList{"req", "-x509"} + ec +
                          QStringList{"-keyout", "other.key", "-out", "other.pem", "-days", "2",
                                      "-subj", "/CN=Someone else"},
                      d));
  ASSERT_TRUE(RunTool(
      "/usr/bin/openssl",
      QStringList{"req"} + ec +
          QStringList{"-keyout", "broker.key", "-out", "broker.csr", "-subj", "/CN=127.0.0.1"},
      d));
  // The url names the broker by address, so the certificate must carry that address as an IP
  // entry; the signing step below adds it from this file.
  ASSERT_TRUE(WriteFile(pki.filePath("ext.cnf"), "subjectAltName=IP:127.0.0.1\n"));
  ASSERT_TRUE(
      RunTool("/usr/bin/openssl",
              {"x509", "-req", "-in", "broker.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
               "-CAcreateserial", "-out", "broker.pem", "-days", "2", "-extfile", "ext.cnf"},
              d));
  const std::string p = d.toStdString() + "/";
  // Start writes these lines right after the listener line, so the certificate settings apply to
  // that listener. Full paths are needed because the broker does not run in the pki folder.
  MosquittoBroker broker("allow_anonymous true\ncafile " + p + "ca.pem\ncertfile " + p +
                         "broker.pem\nkeyfile " + p + "broker.key\n");
  ASSERT_TRUE(broker.Start());
  const std::string url = "mqtts://127.0.0.1:" + std::to_string(broker.port());

  Venue1 trusted;
  std::string why;
  ASSERT_TRUE(trusted.Start("url=" + url + "\nca_file=" + p + "ca.pem\n", why)) << why;
  ASSERT_TRUE(trusted.Connected(BrokerMs)) << trusted.Log();
  MqttProbe probe(broker.port(), "tls-probe", p + "ca.pem");
  ASSERT_TRUE(probe.WaitConnected());
  ASSERT_TRUE(probe.Subscribe("quelvox/club/#"));
  // Any payload will do: the point is that the service's messages pass through the TLS listener to
  // another client.
  EXPECT_TRUE(probe.WaitFor(
      "quelvox/club/r1/state", [](const ProbeMessage&) { return true; }, BrokerMs));

  // A broker whose certificate the configured CA did not sign is never talked to.
  Venue1 wrongCa;
  ASSERT_TRUE(wrongCa.Start("url=" + url + "\nca_file=" + p + "other.pem\nclient_id=other\n", why))
      << why;
  EXPECT_FALSE(wrongCa.Connected(RefusedMs)) << wrongCa.Log();
  // OpenSSL's own wording, which tells a rejected certificate from a broker that merely could not
  // be reached.
  EXPECT_TRUE(wrongCa.Logged("certificate verify failed")) << wrongCa.Log();
}

}  // namespace
}  // namespace qv::service
