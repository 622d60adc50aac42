/*
 * Turns the argument list into a list of processors plus settings they share, and holds the help
 * text. One pass walks the arguments from left to right; a transport option either starts a
 * processor or adds to the last one, depending on what stood just before it. The first bad
 * argument ends the pass with an error text, so look at error before using options. The default
 * identifier is worked out separately, because it needs the TCP port really bound, which parsing
 * can't know when port 0 is asked for.
 */
#include "sim/core/options.h"

#include <charconv>
#include <cstddef>

namespace qv::sim {

namespace {

// True only if the whole text is a decimal number from lo to hi: from_chars takes no leading blank
// or plus sign, and the end check turns down a tail, as in "80x". A number out of range has
// already been stored in out when the result is false, so use out only after true.
bool ParseInt(const std::string& text, int lo, int hi, int& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && out >= lo && out <= hi;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  SimOptions& o = r.options;
  bool lastWasTcp = false;  // the next --pty or --usb-socket belongs to the processor before
  bool lastWasPty = false;
  // Returns a copy of r, so the options read before the error come back along with it.
  auto fail = [&r](std::string text) {
    r.error = std::move(text);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    const bool wasTcp = lastWasTcp;
    const bool wasPty = lastWasPty;
    lastWasTcp = false;
    lastWasPty = false;
    if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad option after --help still sets error.
      o.help = true;
    } else if (a == "--pty") {
      if (wasTcp) {
        o.processors.back().pty = true;
      } else {
        o.processors.push_back({std::nullopt, true, {}});
      }
      // Lets "--tcp ... --pty --usb-socket P" build one processor. A second --pty right after this
      // one starts another, since it looks at wasTcp only.
      lastWasPty = true;
    } else if (a == "--usb-no-report-ids") {
      o.usbReportIds = false;
    } else if (a == "--usb-socket" || a == "--usb-report" || a == "--usb-product") {
      if (!hasValue) return fail(a + " needs a value");
      // Takes the next argument whatever it looks like, even one that begins with dashes, and
      // moves i past it.
      const std::string& v = args[++i];
      if (a == "--usb-socket") {
        if (v.empty()) return fail("--usb-socket needs a path");
        if (wasTcp || wasPty) {
          o.processors.back().usbSocket = v;
        } else {
          // Neither flag is set after a socket, so a --pty or --usb-socket that follows starts a
          // processor of its own.
          ProcessorOptions usbOnly;
          usbOnly.usbSocket = v;
          o.processors.push_back(usbOnly);
        }
      } else if (a == "--usb-report") {
        if (!ParseInt(v, 32, 1024, o.usbReportBytes)) return fail("bad report length " + v);
      } else {
        // Hexadecimal without a prefix: "6914" is read as 0x6914, while "0x6914" fails because
        // from_chars stops at the x.
        long id = 0;
        const char* end = v.data() + v.size();
        auto [p, ec] = std::from_chars(v.data(), end, id, 16);
        if (v.empty() || ec != std::errc() || p != end || id < 0 || id > 0xFFFF)
          return fail("bad product identifier " + v);
        o.usbProductId = static_cast<int>(id);
      }
    } else if (a == "--id") {
      if (!hasValue) return fail(a + " needs a value");
      if (o.processors.empty()) return fail("--id follows the --tcp or --pty it names");
      int id = 0;
      if (!ParseInt(args[++i], 0, 65535, id)) return fail("bad identifier " + args[i]);
      // Names the last processor in the list, even if options such as --model stand in between.
      o.processors.back().id = id;
      lastWasTcp = wasTcp;  // "--tcp ... --id N --pty" is still one processor
      lastWasPty = wasPty;
    } else if (a == "--tcp" || a == "--model" || a == "--busy-ms" || a == "--password" ||
               a == "--log") {
      if (!hasValue) return fail(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--tcp") {
        const auto colon = v.rfind(':');
        if (colon == std::string::npos) return fail("--tcp wants 127.0.0.1:PORT, not " + v);
        const std::string host = v.substr(0, colon);
        if (host != "127.0.0.1")
          return fail("refusing to listen on " + host + ": only 127.0.0.1 is allowed");
        int port = 0;
        if (!ParseInt(v.substr(colon + 1), 0, 65535, port)) return fail("bad port in " + v);
        o.processors.push_back({port, false, {}});
        lastWasTcp = true;
      } else if (a == "--model") {
        if (!ParseInt(v, 0, 255, o.model)) return fail("bad model " + v);
      } else if (a == "--busy-ms") {
        if (!ParseInt(v, 0, 600000, o.busyMs)) return fail("bad delay " + v);
      } else if (a == "--password") {
        // The length is checked too, because ParseInt alone would take "42"; leading zeros must be
        // typed out.
        if (v.size() != 6 || !ParseInt(v, 0, 999999, o.password))
          return fail("the password is six digits");
      } else {
        o.logPath = v;
      }
    } else {
      return fail("unknown option " + a);
    }
  }
  // Reached also when only shared settings were given, so "--busy-ms 0" alone still yields a
  // processor.
  if (o.processors.empty()) o.processors.push_back({DefaultTcpPort, false, {}});
  return r;
}

// An explicit --id wins, then the bound port, then the position in the list. The pseudo-terminal
// or USB-only processor at index 1 gets 2.
int DefaultIdentifier(const ProcessorOptions& p, std::size_t index, int boundTcpPort) {
  if (p.id) return *p.id;
  if (p.tcpPort) return boundTcpPort;
  return static_cast<int>(index) + 1;
}

std::string UsageText() {
  return R"(Usage: quelvox-sim [options]
Simulated karaoke processor: answers the control program over TCP and a pseudo-terminal.

  --tcp 127.0.0.1:PORT  a processor listening on PORT (0: a free port). Repeat the option
                        for several processors. Each prints "tcp: 127.0.0.1:<port>".
  --pty                 a serial line on a pseudo-terminal, printed as "serial: /dev/pts/N".
                        Right after --tcp it belongs to that processor, else to a new one.
  --id N                the identifier's low word (0..65535) of the processor of the --tcp
                        or --pty before it. Default: its TCP port, so that every port reports
                        its own identifier; a processor on a pseudo-terminal only is 1, 2, ...
  --usb-socket PATH     the processor's USB side: a local socket at PATH that the tests'
                        hidapi stand-in reaches as a HID device, printed as "usb: PATH".
                        Right after --tcp or --pty it belongs to that processor.
  --usb-report BYTES    data bytes of the USB input and output reports (32..1024, default 64).
  --usb-no-report-ids   the USB reports carry no report ID.
  --usb-product HEX     the USB product identifier (default 6914; the vendor is 0483).
  --model N             the processor's model (default 1); a hello naming another model
                        is answered with status 15.
  --busy-ms MS          time a save, load or factory restore takes (default 1500).
  --password DDDDDD     factory administrator password (default 000000).
  --log FILE            write every frame handled to FILE (password bytes shown as **).
  --help                this text.
Without --tcp, --pty or --usb-socket: one processor on 127.0.0.1:5000. SIGINT or SIGTERM ends it.

Control lines on standard input, each answered by its output and then "ok" or "error: ...".
Prefix a line with "@P " to address processor P (0 = the first, the default).
  dump [CH]             the image: lines "CH: w0 w1 ... w112" (decimal words)
  get CH IDX            "CH IDX WORD"
  set CH IDX WORD       change a word of the image
  names                 the ten slot names: lines "SLOT:NAME" (16 characters)
  stats                 handled, bad, refused, sent frames, skipped bytes, links, busy
  push IDX              send ChSystem word IDX (21..23, normal volumes) to the program
  garbage N             write N garbage bytes (never 05h) on the serial line now
  inject HEX...         write these bytes on the serial line now
  noise N               N garbage bytes before every frame sent on the serial line (0: off)
  usb unplug            pull the USB cable: connections end, the socket goes
  usb plug [PATH]       plug it in again, at PATH or where it was
  usb read-error [always]  the next read of each open connection fails once (always: also
                        every read right after an open, until "usb read-error off")
  usb read-error off    reads succeed again
  usb deny on|off       opening the device fails for lack of permission
  usb short-write N     the next write takes only its first N bytes
  quit                  end the simulator
)";
}

}  // namespace qv::sim
