#include "sim/core/factory.h"

#include <cmath>

namespace qv::sim {

namespace {

constexpr double Log10Of2400 = 3.380211241711606;

// Band fields: mode, frequency, gain (150 = 0 dB), Q (61 = 8.00), shelf Q (25 = 1.00).
void ResetBands(Row& row, int eqStart, int bands) {
  for (int b = 0; b < bands; ++b) {
    const int idx = eqStart + 5 * b;
    row[idx] = 0;
    row[idx + 1] = static_cast<std::uint16_t>(DefaultBandFrequency(bands, b));
    row[idx + 2] = 150;
    row[idx + 3] = 61;
    row[idx + 4] = 25;
  }
}

// EQ header: both filters off, high-pass at 20 Hz, low-pass at 20 kHz, user Q 1.00, EQ active.
void ResetHeader(Row& row, int eqStart) {
  row[eqStart - 8] = 0;
  row[eqStart - 7] = 20;
  row[eqStart - 6] = 25;
  row[eqStart - 5] = 0;
  row[eqStart - 4] = 20000;
  row[eqStart - 3] = 25;
  row[eqStart - 1] = 0;
}

void Compressor(Row& row, int first) {
  row[first] = 0;       // switch off
  row[first + 1] = 20;  // level
  row[first + 2] = 10;  // attack
  row[first + 3] = 3;   // release
  row[first + 4] = 10;  // ratio
}

std::uint16_t BothScenes(int level) { return static_cast<std::uint16_t>(level * 256 + level); }

}  // namespace

int DefaultBandFrequency(int bandCount, int band) {
  const double i = 500.0 / bandCount * band;
  const double f = std::pow(10.0, i * Log10Of2400 / 512.0 + 1.0);
  return static_cast<int>(std::nearbyint(f)) + 20;
}

Image FactoryImage(const Identity& id) {
  Image img{};
  Row& sys = img[ChSystem];
  sys[2] = id.idHigh;
  sys[3] = id.idLow;
  sys[4] = id.versionMajor;
  sys[6] = id.versionMinor;
  sys[12] = 0;  // power-up slot
  sys[14] = 0;  // current slot
  sys[15] = 50;
  sys[16] = 100;  // music start / maximum volume
  sys[17] = 50;
  sys[18] = 100;  // mic
  sys[19] = 50;
  sys[20] = 100;  // effect
  sys[21] = 60;
  sys[22] = 60;
  sys[23] = 50;  // normal volumes
  sys[24] = 80;  // total volume
  sys[29] = 2;
  sys[30] = 4;  // noise gate attack / release items
  sys[33] = 0;  // user level
  sys[35] = static_cast<std::uint16_t>(id.password / 100);
  sys[36] = static_cast<std::uint16_t>(id.password % 100);
  sys[38] = 6;  // 57600 bps
  sys[41] = 3;

  Row& fac = img[ChFactory];
  for (int b = 0; b < 16; ++b) {
    fac[5 * b] = 0;
    fac[5 * b + 1] = static_cast<std::uint16_t>(DefaultBandFrequency(16, b));
    fac[5 * b + 2] = 150;
    fac[5 * b + 3] = 61;
    fac[5 * b + 4] = 25;
  }
  fac[80] = 0;
  fac[81] = 1;
  fac[82] = 1;

  for (int ch : {ChMusicDisco, ChMusic}) {
    Row& m = img[ch];
    m[1] = 180;  // input gain
    m[5] = 0;    // PowerEX degree
    m[6] = 90;   // PowerEX frequency
    Compressor(m, 7);
  }
  img[ChMusic][3] = 1;  // manual
  img[ChMusic][4] = 0;  // Sing

  for (int ch : {ChMic1, ChMic2, ChMic3, ChMic4}) img[ch][6] = 180;  // input gain

  img[ChMic1][2] = 3;  // feedback eliminator "OFF"
  Compressor(img[ChMic1], 7);
  img[ChMic2][1] = 0;
  img[ChMic2][2] = 90;  // mic PowerEX

  Row& echo = img[ChEcho];
  echo[0] = 1;
  echo[1] = 10;
  echo[2] = 60;
  echo[4] = 80;
  echo[6] = 250;
  echo[7] = 40;
  echo[8] = 50;
  echo[9] = 20;
  echo[13] = 20;
  echo[14] = 80;

  Row& rvb = img[ChReverb];
  rvb[1] = 60;
  rvb[2] = 80;
  rvb[3] = 45;
  rvb[5] = 10;
  rvb[6] = 30;

  for (int ch = ChOut1; ch <= ChOut8; ++ch) {
    Row& o = img[ch];
    for (int i = 1; i <= 5; ++i) o[i] = BothScenes(200);   // mixer levels, Sing and Disco
    o[6] = static_cast<std::uint16_t>((ch - ChOut1) % 2);  // Effect L/R
    o[9] = static_cast<std::uint16_t>(ch - ChOut1);        // own group
    o[11] = 200;                                           // output gain
    o[12] = 50;
    o[13] = 3;
    o[14] = 40;  // limiter
  }

  for (int ch = ChMusicDisco; ch <= MaxChannel; ++ch) {
    if (BandCount[ch] == 0) continue;
    ResetHeader(img[ch], EqStart[ch]);
    ResetBands(img[ch], EqStart[ch], BandCount[ch]);
  }
  return img;
}

std::string FactorySlotName(int slot) {
  std::string name = "Mode " + std::to_string(slot + 1);
  name.resize(16, ' ');
  return name;
}

}  // namespace qv::sim
