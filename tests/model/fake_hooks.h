#pragma once
// A stand-in for the link and the window: records what the model sends and refreshes, and
// stores a sent position the way the link's SendParam does (position, then the packed word).
#include <utility>
#include <vector>

#include "model/model.h"

namespace qv::test {

class FakeHooks : public ModelHooks {
 public:
  explicit FakeHooks(Model& m) : m_(m) {}
  bool Online() const override { return online; }
  void SendParam(ParamCode code, int position) override {
    m_.SetValue(code, position);
    m_.SetWord(code, PackWord(m_, code, position, m_.Scene));
    sent.emplace_back(code, position);
  }
  void RefreshChannel(int channel) override { refreshed.push_back(channel); }

  bool online = false;
  std::vector<std::pair<ParamCode, int>> sent;
  std::vector<int> refreshed;

 private:
  Model& m_;
};

}  // namespace qv::test
