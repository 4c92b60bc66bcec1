#pragma once
// The steps of a device link; a step's timer id on the socket window is its
// number (LinkScheduler.h tells what each step does).

enum class LinkStep : int {
    RequestStart, RequestWait, RequestEvaluate,
    ConnectStart, ConnectWait, ConnectEvaluate,
    ReceiverPollStart, ReceiverPollWait, ReceiverPollEvaluate,
    ZqPollStart, ZqPollWait, ZqPollEvaluate,
    ZavPollStart, ZavPollWait, ZavPollEvaluate,
    ReceiveAgainStart, ReceiveAgainWait,
};
constexpr int kLinkStepCount = int(LinkStep::ReceiveAgainWait) + 1;
