// The two calculators of the deduction items: the life-insurance premium deduction (生命保険料
// 控除) and the spouse deduction with the special spouse deduction (配偶者控除・配偶者特別控除).
// Each has a pure rule over a data table and a screen on rows 17-24 that takes the raw figures,
// keeps the last ones in the settings IPPAN_HOKAN, KOJIN_HOKAN and HAIGUUSYA, and hands the
// deductions back.
#pragma once

#include <cstdint>

namespace zumoka {

// Deduction for one yearly premium P: P up to 25,000; P div 2 + 12,500 up to 50,000; above that
// P div 4 + 25,000; never more than 50,000. Division truncates; no input overflows.
std::int32_t life_insurance_deduction(std::int32_t premium);

// The spouse's income after the employment allowance (the earnings less 650,000, never below
// 0) and the two deductions it gives.
struct SpouseDeductions {
  std::int32_t income = 0;         // I
  std::int32_t spouse = 0;         // S1 配偶者控除
  std::int32_t special = 0;        // S2 配偶者特別控除
};
SpouseDeductions spouse_deductions(std::int32_t earnings);

// The screens. Each clears rows 17-24 when it ends. 0 when the user accepted the figures (the
// settings then hold the premiums or the earnings just entered), -1 when ESC abandoned them
// (settings and outputs untouched).
int life_insurance_calculator(std::int32_t& total);
int spouse_deduction_calculator(std::int32_t& spouse_deduction, std::int32_t& special_spouse_deduction);

}  // namespace zumoka
