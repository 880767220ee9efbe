/*
 * Plain data for one reminder, whose delay is AddTime counted in TimeType units: 2 with Hours is
 * two hours after posting.
 */
#pragma once
// One reminder of the catalogue and the unit of its delay.
#include <cstdint>
#include <string>

namespace Vexlor::Scripts {

enum class NotiTimeType : int32_t { Seconds = 0, Minutes = 1, Hours = 2, Days = 3, Months = 4 };

struct NotiDes {
    NotiDes(std::string nameNoti, std::string id, std::string title, std::string text, NotiTimeType timeType,
            int32_t addTime, bool checkOutGame)
        : NameNoti(std::move(nameNoti)),
          Id(std::move(id)),
          Title(std::move(title)),
          Text(std::move(text)),
          TimeType(timeType),
          AddTime(addTime),
          CheckOutGame(checkOutGame) {}

    std::string NameNoti;
    std::string Id;
    std::string Title;
    std::string Text;
    NotiTimeType TimeType;
    int32_t AddTime;
    // True for entries posted when the player leaves the game; SendNoti posts an entry by name
    // whatever this says.
    bool CheckOutGame;
};

}  // namespace Vexlor::Scripts
