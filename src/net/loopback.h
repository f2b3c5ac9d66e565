// A network in memory, for the tests: the links it makes reach each other by
// port alone (every host name is this computer), reliably and in order, after
// a one-way delay counted on a ManualClock. Connecting, leaving and dropping
// go as on ENet: a peer that says goodbye is heard after what it sent, both
// sides are told Disconnected, and a peer that falls silent (dropped, its link
// destroyed, or nobody listening where it connects) is given up after
// kGoneAfterMs. Nothing waits in real time: a Poll that would wait moves the
// clock on instead, to the next delivery or to the end of its wait. The
// network and its links are used from one thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "net/clock.h"
#include "net/transport.h"

namespace net {

class LoopbackNetwork final : public Network {
 public:
  // As long as ENet waits for a computer that stopped answering.
  static constexpr int kGoneAfterMs = 4000;

  explicit LoopbackNetwork(ManualClock* clock);
  ~LoopbackNetwork() override;
  LoopbackNetwork(const LoopbackNetwork&) = delete;
  LoopbackNetwork& operator=(const LoopbackNetwork&) = delete;

  // The one-way delay of what is sent from now on; a link's RoundTripMs is
  // twice it.
  void SetDelay(std::chrono::milliseconds oneWay);
  // Called while a link waits, before the clock moves on (never from within
  // itself), so that one thread can move the other computers on meanwhile:
  // their Poll(0), their Service(). Empty: nobody else moves.
  void WhileWaiting(std::function<void()> step);

  std::unique_ptr<Link> Listen(uint16_t port, int peers, std::string* error) override;
  std::unique_ptr<Link> BeginConnect(const std::string& host, uint16_t port, std::string* error) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace net
