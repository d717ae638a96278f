// The run plan: the options a run is given and the limits derived from them.
#include "main/run_plan.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <system_error>

#include "parsers/zlib_codec.h"

namespace {

constexpr const char* THREADS_VARIABLE = "PRAY_RESURRECT_THREADS";

/// How many of the blocks of most work, `wanted` at most, fit in
/// `work_budget` side by side, each admitted as the loop admits it; at
/// least 1.
std::size_t threads_that_fit(const std::vector<std::size_t>& work, std::size_t work_budget,
                             std::size_t wanted) {
  std::vector<std::size_t> most(std::min(wanted, work.size()));
  std::partial_sort_copy(work.begin(), work.end(), most.begin(), most.end(), std::greater<>());
  std::size_t fit = 0;
  for (std::size_t held = 0; fit < most.size() && fits_in_budget(held, most[fit], work_budget);) {
    held += most[fit++];
  }
  return std::max<std::size_t>(fit, 1);
}

}  // namespace

RunOptions options_from_environment() {
  RunOptions options;
  if (const char* setting = std::getenv(THREADS_VARIABLE); setting != nullptr) {
    const std::string_view text(setting);
    std::size_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error == std::errc{} && end == text.data() + text.size()) options.threads = parsed;
  }
  return options;
}

std::uint64_t input_limit(std::uint64_t memory_budget) { return memory_budget / 2; }

std::size_t block_work(const StoredBlock& block) {
  return block.compressed() ? std::max<std::size_t>(block.data_size(), block.stored.size())
                            : block.stored.size();
}

RunPlan plan_run(const RunOptions& options, std::size_t input_size,
                 const std::vector<std::size_t>& work, std::size_t machine_threads) {
  RunPlan plan;
  plan.input_limit = input_limit(options.memory_budget);
  const std::uint64_t held = std::uint64_t{input_size} * 2;
  const std::uint64_t room = options.memory_budget > held ? options.memory_budget - held : 0;
  const std::size_t largest = work.empty() ? 0 : *std::max_element(work.begin(), work.end());
  plan.work_budget = static_cast<std::size_t>(std::min(std::uint64_t{largest} + input_size, room));
  std::size_t wanted = options.threads;
  if (wanted == 0) wanted = input_size < LEAST_SHARED_WORK ? 1 : machine_threads;
  plan.threads = threads_that_fit(work, plan.work_budget, wanted);
  plan.share = std::min(room / plan.threads, MAX_DECODED_SIZE);
  plan.retry_alone = plan.threads > 1;
  plan.alone = plan.retry_alone ? std::min(room, MAX_DECODED_SIZE) : 0;
  return plan;
}
