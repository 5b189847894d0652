// Placing the values a question states on the quantities of formula relations.
#include "ask_reader.h"

namespace qn {

RelationReadings place_values(const QuestionIndex&, const Pack&, const std::vector<Token>&,
                              const std::vector<ScoredDocument>&) {
    return {};
}

}  // namespace qn
