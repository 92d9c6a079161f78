#pragma once
// The forms of the code tables, the own company and the bills of materials,
// registered with the registry of forms: TdepartmentForm, TckForm,
// TunitsForm, TcolorForm, TregionForm, TsfkForm, TrmbForm, TbaseForm,
// TmycompanyForm, TBOMForm, TbomprintForm (args "code": the product whose
// stored list is previewed), TbomselForm and TbomselForm1.

class TgrobalsForm;

void registerCodeForms(TgrobalsForm& g);
