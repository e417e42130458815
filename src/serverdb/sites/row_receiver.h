#pragma once
// Receives the rows of a query one by one: Start before the first, ReceiveRow for each,
// Finish after the last. A query that fails stops calling it; rows already received
// stay received. Called on the query's thread.

template <typename T>
class RowReceiver {
public:
    virtual ~RowReceiver() = default;
    virtual void Start() = 0;
    virtual void ReceiveRow(const T& row) = 0;
    virtual void Finish() = 0;
};
