#pragma once
// Typed views of the remote pacing values and feature switches. They hold
// nothing: every read asks remote configuration afresh.
class BannerController {
  public:
    int StartPlay() const;
    int DistancePlay() const;
    bool CollapPlay() const;
    int StartResult() const;
    int DistanceResult() const;
    bool CollapResult() const;
};

class InterController {
  public:
    int Start() const;
    int Distance() const;
    // True: the between-levels interstitial comes before the win popup;
    // false: when the player presses next on it.
    bool InterResultType() const;
};

class RewardController {
  public:
    bool rewardHint() const;
    bool rewardChapter() const { return false; }
    bool rewardRevice() const { return false; }
    bool rewardX2Hint() const { return false; }
};
