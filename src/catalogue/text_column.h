#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One field's values in a record set's order, kept as UTF-8 in one block: the item list
// holds 200,000 names without 200,000 allocations, and makes a QString only for a row
// that is shown or asked for. Copies share the block.
class TextColumn
{
  public:
    TextColumn() : m_data(std::make_shared<Data>()) {}

    int size() const { return static_cast<int>(m_data->starts.size()) - 1; }
    bool isEmpty() const { return size() == 0; }
    std::string_view utf8(int row) const
    {
        const auto n = static_cast<size_t>(row);
        return std::string_view(m_data->bytes)
            .substr(m_data->starts[n], m_data->starts[n + 1] - m_data->starts[n]);
    }
    QString at(int row) const
    {
        const std::string_view text = utf8(row);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    // The first row holding `text`; -1 when none does.
    int indexOf(const QString &text) const
    {
        const QByteArray wanted = text.toUtf8();
        for (int row = 0; row < size(); ++row)
            if (utf8(row) == std::string_view(wanted.constData(), wanted.size()))
                return row;
        return -1;
    }

    // Building (before the column is shared).
    void reserve(int rows, size_t bytes)
    {
        m_data->starts.reserve(static_cast<size_t>(rows) + 1);
        m_data->bytes.reserve(bytes);
    }
    void append(std::string_view text)
    {
        m_data->bytes.append(text);
        m_data->starts.push_back(static_cast<uint32_t>(m_data->bytes.size()));
    }

  private:
    struct Data {
        std::string bytes;
        std::vector<uint32_t> starts{0};
    };
    std::shared_ptr<Data> m_data;
};
