#pragma once

// The after-service questionnaire of an order: a tree of topics and their questions; while
// answering, each question's answer is kept until "Finalizar Atendimento" stores the run and
// its answers together; while viewing, a stored run's answers are shown.
#include "core/ufrmSimples.h"

#include <QList>
#include <QMap>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// One typed answer.
struct TResposta {
    int idPergunta = 0;
    QString nmResposta;
};

class TfrmScript : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmScript(QWidget* parent = nullptr);

    int idChave = 0;       // the order
    bool Inclusao = false; // answering, else viewing
    // The answers typed so far, by question.
    QMap<int, TResposta> Questoes;

    QTreeWidget* trvTopicoQuestoes = nullptr;
    QWidget* pnlQuestoes = nullptr;
    QLabel* lblQuestao = nullptr;
    QPlainTextEdit* mmoResposta = nullptr;
    QWidget* pnlRodape = nullptr;
    QPushButton* btnFinalizar = nullptr;

    // The topics and questions of a script, in their order.
    void MontaQuestionario(int idScript);
    // The answers stored for one run of the questionnaire, for viewing.
    void MontaRespostas(int idRegistro);
    void trvTopicoQuestoesClick(QTreeWidgetItem* item);
    void mmoRespostaChange();
    // Stores the run and every answer in one transaction; OK only when all were stored.
    void btnFinalizarClick();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    QList<int> perguntas_;               // question keys in the script's order
    QMap<int, QString> textos_;          // each question's text
    QMap<int, QString> respostasSalvas_; // a stored run's answers (viewing)
    int atual_ = 0;                      // the question shown (0: none)
    bool mostrando_ = false;
};
