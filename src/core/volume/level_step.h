// One step of a level in percent, by the output's rule, for any volume that
// may lie above 100 % (an application's streams).
#pragma once

// Above 100 % a step down starts from the real level and a step up leaves
// it (steps never raise beyond 100, nor lower a level to it); otherwise the
// step stays within 0..100.
inline double StepLevelPercent(double current, double step, bool up)
{
    if (current > 100.0)
        return up ? current : current - step;
    const double target = up ? current + step : current - step;
    return target < 0.0 ? 0.0 : target > 100.0 ? 100.0 : target;
}
