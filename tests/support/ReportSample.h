#pragma once
// One installation report with every field filled, and the bytes the server must receive for it,
// worked out apart from the product (XOR and Base64 by hand, windows-1250 by another converter).
#include "install/ReportInputs.h"

#include <string>

namespace qel::test {

inline constexpr const char* kSampleOdoKey = "QEL_2024-05-01";
inline constexpr const char* kSampleScrambleKey = "K7#pq9Zx";

inline TReportInputs fSampleReport() {
    TReportInputs in;
    in.xInfOdo = true;
    in.xAge = "Rob";
    in.xIde = "ROB";
    in.xVer = "14015";
    in.xDat = "2024-03-15";
    in.xExc = "20";
    in.Nav = "e01n01d01";
    in.OrgIde = "36521094";
    in.OrgNam = "Obec Nová Ves";
    in.Com = "PC-UCTOVNICTVO";
    in.Win = "Windows 10 Pro 22H2 (Build 19045.4291)";
    in.Res = "1920x1080, 1280x1024";
    in.Cpu = "AMD Ryzen 5 3600 6-Core Processor (12)";
    in.Ram = "16264";
    in.Raf = "8192-2666-DDR4-Samsung, X";
    return in;
}

inline const std::string kSampleBody = "key=QEL_2024-05-01"
                                       "&Ico=eAEWQkAJY0w="
                                       "&Obc=BFVGE1F3NQ6IlgMmFEo="
                                       "&Com=G3QOJTJtFS4FfmAkJ3Y="
                                       "&Age=Rob&Ide=ROB&Ver=14015&Dat=2024-03-15&Uda=I&Nav=e01n01d01"
                                       "&Win=HF5NFB5OKVh6BwMgA1Z6Snl/EVBZey8RJ1MDQUgJbk1lAxFJQBA="
                                       "&Res=1920x1080, 1280x1024"
                                       "&Cpu=AMD Ryzen 5 3600 6-Core Processor (12)"
                                       "&Ram=16264&Raf=8192-2666-DDR4-Samsung, X\r\n";

} // namespace qel::test
