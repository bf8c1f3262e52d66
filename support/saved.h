#pragma once
// A global switch saved at the start of a block and put back at its end, on
// every path out: units pass state through globals (IdxKey, IdxDataRef,
// IdxOk, IdxShared, ShowErrors, report flags), and a forgotten restore leaves
// the caller with another's state.
#include <utility>

namespace fc {

template <typename T>
class SavedValue {
 public:
  explicit SavedValue(T& var) : var_(var), old_(var) {}
  SavedValue(T& var, T now) : var_(var), old_(var) { var_ = std::move(now); }
  ~SavedValue() { var_ = std::move(old_); }
  SavedValue(const SavedValue&) = delete;
  SavedValue& operator=(const SavedValue&) = delete;
  const T& old() const { return old_; }  // the value the block started with

 private:
  T& var_;
  T old_;
};

}  // namespace fc
