#pragma once
// What the computed-value code reads of an element: its own cascaded declared values, its parent's
// computed values, whether it is replaced, and its host. The element with tag implements it; tests
// of the computed values implement it on hand-built trees, so the computation is written and tested
// without the document model.
//
// The value lookups below answer the element's own declared value when it has one of the kind the
// lookup reads; else the parent's computed field when the property is inherited (or declared as
// "inherit") and there is a parent; else the default. A declared value of any other kind counts as
// absent. They read the computed values only through the field pointer the caller names, so this
// header needs no definition of TOrvelCssProperties: the lookups are instantiated where it is known.
#include <cstdint>
#include <span>
#include <string>

#include "engine/base/CssLength.h"
#include "engine/base/WebColor.h"
#include "engine/css/CssVariables.h"
#include "engine/css/PropertyValue.h"
#include "engine/css/Style.h"

namespace orvel {

class TOrvelCssProperties;  // the computed values of one element
class TOrvelContainer;      // the document's host

class TOrvelDeclaredValueSource : public TOrvelCustomPropertySource {
 public:
  // The element's cascaded declared values: the matched rules, its presentational attributes and
  // its inline style, merged. Computing resolves deferred calc() in them, through the mutable form,
  // which must hand out the block the const form reads.
  virtual TOrvelStyle& GetDeclaredStyle() = 0;
  virtual const TOrvelStyle& GetDeclaredStyle() const = 0;
  // The element's own computed values, which the computation fills.
  virtual const TOrvelCssProperties& GetComputedValues() const = 0;
  // The parent element's computed values; null for the root (an element without parent).
  virtual const TOrvelCssProperties* GetParentCss() const = 0;
  // The parent as a source, for walks over the ancestors (the root's font size for rem, widths for
  // container-query units); null for the root.
  virtual const TOrvelDeclaredValueSource* GetParentSource() const = 0;
  // The element draws its own content (img, svg, form controls): display inline becomes inline-block.
  virtual bool IsReplaced() const = 0;
  // The host of the element's document; null without document or host.
  virtual TOrvelContainer* GetContainer() const = 0;

  bool IsRootSource() const { return GetParentCss() == nullptr; }

  // A keyword index (or an integer stored in its place).
  template <typename TField>
  int32_t GetEnumProperty(int32_t propertyId, bool inherited, int32_t defaultValue,
                          TField TOrvelCssProperties::*parentField) const {
    const TOrvelPropertyValue& value = GetDeclaredStyle().GetProperty(propertyId);
    if (value.Kind() == pvkKeyword) return value.Keyword();
    if (const TOrvelCssProperties* parent = InheritFrom(value, inherited))
      return static_cast<int32_t>(parent->*parentField);
    return defaultValue;
  }
  template <typename TField>
  TOrvelCssLength GetLengthProperty(int32_t propertyId, bool inherited, const TOrvelCssLength& defaultValue,
                                    TField TOrvelCssProperties::*parentField) const {
    return Lookup<pvkLength>(propertyId, inherited, defaultValue, parentField,
                             [](const TOrvelPropertyValue& v) { return v.Length(); });
  }
  template <typename TField>
  TOrvelWebColor GetColorProperty(int32_t propertyId, bool inherited, const TOrvelWebColor& defaultValue,
                                  TField TOrvelCssProperties::*parentField) const {
    return Lookup<pvkColor>(propertyId, inherited, defaultValue, parentField,
                            [](const TOrvelPropertyValue& v) { return v.Color(); });
  }
  template <typename TField>
  std::string GetStringProperty(int32_t propertyId, bool inherited, const std::string& defaultValue,
                                TField TOrvelCssProperties::*parentField) const {
    return Lookup<pvkString>(propertyId, inherited, defaultValue, parentField,
                             [](const TOrvelPropertyValue& v) { return v.Text(); });
  }
  template <typename TField>
  float GetNumberProperty(int32_t propertyId, bool inherited, float defaultValue,
                          TField TOrvelCssProperties::*parentField) const {
    return Lookup<pvkNumber>(propertyId, inherited, defaultValue, parentField,
                             [](const TOrvelPropertyValue& v) { return v.Number(); });
  }
  // The element's own declared length list, else the default; never inherited. The span lives as
  // long as the declared value (or the default) does.
  std::span<const TOrvelCssLength> GetLengthListProperty(int32_t propertyId,
                                                         std::span<const TOrvelCssLength> defaultValue = {}) const {
    const TOrvelPropertyValue& value = GetDeclaredStyle().GetProperty(propertyId);
    return value.Kind() == pvkLengthList ? value.LengthList() : defaultValue;
  }

 protected:
  ~TOrvelDeclaredValueSource() override = default;

 private:
  // The parent's computed values when a lookup that found no usable declared value inherits.
  const TOrvelCssProperties* InheritFrom(const TOrvelPropertyValue& value, bool inherited) const {
    return inherited || value.Kind() == pvkInherit ? GetParentCss() : nullptr;
  }
  template <TOrvelPropertyValueKind Kind, typename T, typename TField, typename TRead>
  T Lookup(int32_t propertyId, bool inherited, const T& defaultValue, TField TOrvelCssProperties::*parentField,
           TRead read) const {
    const TOrvelPropertyValue& value = GetDeclaredStyle().GetProperty(propertyId);
    if (value.Kind() == Kind) return read(value);
    if (const TOrvelCssProperties* parent = InheritFrom(value, inherited)) return T(parent->*parentField);
    return defaultValue;
  }
};

}  // namespace orvel
