/*
 * Fits straight lines to calibration points. A Fitter sorts pointers to the caller's records by
 * key and groups neighbouring points into sections. It then fits, by the mode bits, one line,
 * pieces split at flagged points, or pieces grown while every point stays within MaxDeviation. The
 * records keep pointers and a parameter reference, so both must outlive the call, and only Section
 * and Break are written back.
 */
#include "util/appr.h"

#include <algorithm>
#include <cmath>

void CheckFloatResult(long double x) {
    if (!std::isfinite(x)) throw EInvalidOp();
}

namespace appr {
namespace {

// A run of points next to each other in key order, fitted as its mean point.
struct Section {
    long double MeanArg = 0;
    long double MeanValue = 0;
    int32_t First = 0;  // positions in the sorted order
    int32_t Last = 0;
    bool Break = false;  // a piece other than the first begins here
};

class Fitter {
public:
    // Pointers, not copies, are sorted, so records must not be resized while the fitter lives;
    // stable_sort keeps input order among equal keys.
    Fitter(Records& records, const Params& params) : params_(params) {
        sorted_.reserve(records.size());
        for (Record& r : records) sorted_.push_back(&r);
        // NaN keys go last so the order stays a strict weak one.
        std::stable_sort(sorted_.begin(), sorted_.end(), [](const Record* a, const Record* b) {
            const bool na = std::isnan(a->Key), nb = std::isnan(b->Key);
            if (na || nb) return !na && nb;
            return a->Key < b->Key;
        });
    }

    // Mode 0 reads the records' input Break flags while fitting, so the loop that rewrites them
    // must come after the fit.
    void Run(Lines& lines) {
        BuildSections();
        switch (params_.Flags & kModeMask) {
        case kModeBreaks: FitBreaks(lines); break;
        case kModeDeviation: FitWithinDeviation(lines); break;
        default:
            // With fewer than two sections no line is made, and Approximate then throws.
            if (sections_.size() > 1) {
                // Fitted aside, so a failed fit never leaves a half-made line.
                Line line;
                FitSection(0, Count() - 1, line);
                lines.assign(1, line);
            }
            break;
        }
        // Break ends up true only on the first point of each section where a piece other than the
        // first begins.
        for (const Section& s : sections_)
            for (int32_t p = s.First; p <= s.Last; ++p) sorted_[p]->Break = p == s.First && s.Break;
    }

private:
    int32_t Count() const { return static_cast<int32_t>(sections_.size()); }

    // Without kBySpread a section takes Count points (one each when Count is 1 or less); with it,
    // next joins while its distance from the first key is at most Spread per cent of it: refKey
    // 200, Spread 5 takes 209 (4.5%) but not 211 (5.5%).
    bool EndsSection(long double refKey, int32_t m, const Record& next) const {
        if (!(params_.Flags & kBySpread)) return m >= params_.Count;
        const long double diff = std::fabs(next.Key - refKey);
        // A zero first key has no relative spread: only another zero joins it.
        if (refKey == 0) return diff != 0;
        return params_.Spread < diff / std::fabs(refKey) * 100;
    }

    // Each outer pass takes one run and leaves i on its last point; Section numbers are 1-based
    // because Count() already includes the pushed section.
    void BuildSections() {
        const int32_t n = static_cast<int32_t>(sorted_.size());
        for (int32_t i = 0; i < n; ++i) {
            Section s;
            s.First = i;
            long double sumX = sorted_[i]->X, sumY = sorted_[i]->Y;
            const long double refKey = sorted_[i]->Key;
            int32_t m = 1;
            while (i + 1 < n && !EndsSection(refKey, m, *sorted_[i + 1])) {
                ++i;
                sumX += sorted_[i]->X;
                sumY += sorted_[i]->Y;
                ++m;
            }
            s.Last = i;
            s.MeanArg = sumX / m;
            CheckFloatResult(s.MeanArg);
            s.MeanValue = sumY / m;
            CheckFloatResult(s.MeanValue);
            sections_.push_back(s);
            for (int32_t p = s.First; p <= s.Last; ++p) sorted_[p]->Section = Count();
        }
    }

    bool SectionHasBreak(int32_t k) const {
        for (int32_t p = sections_[k].First; p <= sections_[k].Last; ++p)
            if (sorted_[p]->Break) return true;
        return false;
    }

    void Append(Lines& lines, const Line& line, int32_t a) {
        lines.push_back(line);
        if (a != 0) sections_[a].Break = true;
    }

    // A piece runs from section a to the next section holding a flagged point, or to the last, and
    // the next piece starts on that same section: five sections flagged at 2 give 0..2 and 2..4.
    void FitBreaks(Lines& lines) {
        for (int32_t a = 0; a + 1 < Count();) {
            int32_t b = a + 1;
            while (b < Count() - 1 && !SectionHasBreak(b)) ++b;
            Line line;
            FitSection(a, b, line);
            Append(lines, line, a);
            a = b;
        }
    }

    bool WithinDeviation(int32_t a, int32_t b, const Line& line) const {
        for (int32_t p = sections_[a].First; p <= sections_[b].Last; ++p) {
            const long double dev = std::fabs(line.Slope * sorted_[p]->X + line.Offset - sorted_[p]->Y);
            CheckFloatResult(dev);
            if (dev > params_.MaxDeviation) return false;
        }
        return true;
    }

    // Tries the longest piece first and drops one section at a time; a two-section piece is taken
    // even when it does not fit, so a always advances and the loop ends.
    void FitWithinDeviation(Lines& lines) {
        for (int32_t a = 0; a + 1 < Count();) {
            int32_t b = Count() - 1;
            Line line;
            for (;; --b) {
                FitSection(a, b, line);
                if (b <= a + 1 || WithinDeviation(a, b, line)) break;
            }
            Append(lines, line, a);
            a = b;
        }
    }

    void FitSection(int32_t a, int32_t b, Line& line) const {
        std::vector<std::pair<long double, long double>> pts;
        if (params_.Flags & kThroughPoints) {
            for (int32_t p = sections_[a].First; p <= sections_[b].Last; ++p)
                pts.emplace_back(sorted_[p]->X, sorted_[p]->Y);
        } else {
            for (int32_t k = a; k <= b; ++k) pts.emplace_back(sections_[k].MeanArg, sections_[k].MeanValue);
        }
        FitLine(pts, line);
        line.EndArg = sections_[b].MeanArg;
    }

    void FitLine(const std::vector<std::pair<long double, long double>>& pts, Line& line) const {
        const long double n = static_cast<long double>(pts.size());
        if ((params_.Flags & kModeMask) == kModeOrigin) {
            // The line through the origin with the least squared relative deviations.
            long double sr = 0, srr = 0;
            for (auto [x, y] : pts) {
                const long double r = x / y;
                sr += r;
                srr += r * r;
            }
            // Minimising the sum of (Slope*r - 1)^2 gives this; points (1,2) and (2,4) give r =
            // 0.5 twice, so Slope is 1 / 0.5 = 2.
            line.Slope = sr / srr;
            CheckFloatResult(line.Slope);
            line.Offset = 0;
            return;
        }
        if (params_.Flags & kOrdinaryLsq) {
            long double sx = 0, sy = 0, sxy = 0, sxx = 0;
            for (auto [x, y] : pts) {
                sx += x;
                sy += y;
                sxy += x * y;
                sxx += x * x;
            }
            line.Slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
            CheckFloatResult(line.Slope);
            line.Offset = (sy - line.Slope * sx) / n;
            CheckFloatResult(line.Offset);
            return;
        }
        // Relative least squares: minimise the sum of ((slope*x + offset - y) / y)^2.
        long double sc = 0, sd = 0, scd = 0, scc = 0, sdd = 0;
        for (auto [x, y] : pts) {
            // With c = 1/y and d = x/y each relative residual is Slope*d + Offset*c - 1, an
            // ordinary least-squares problem in d and c.
            const long double c = 1 / y, d = x * c;
            sc += c;
            sd += d;
            scd += c * d;
            scc += c * c;
            sdd += d * d;
        }
        // Cramer's rule on Slope*sdd + Offset*scd = sd and Slope*scd + Offset*scc = sc; det is the
        // negated determinant, and the numerators are negated to match.
        const long double det = scd * scd - scc * sdd;
        line.Slope = (sc * scd - sd * scc) / det;
        CheckFloatResult(line.Slope);
        line.Offset = (sd * scd - sc * sdd) / det;
        CheckFloatResult(line.Offset);
    }

    const Params& params_;
    std::vector<Record*> sorted_;
    std::vector<Section> sections_;
};

}  // namespace

// Break flags are rewritten only after fitting finishes, so when the fit throws they keep their
// input values.
void Approximate(Records& records, const Params& params, Lines& lines) {
    lines.clear();
    for (Record& r : records) r.Section = 0;
    Fitter(records, params).Run(lines);
    if (lines.empty()) throw Exception("Ошибка аппроксимации");
}

}  // namespace appr
